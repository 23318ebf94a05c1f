/*
 * Turns archives written by KeyedArchiver back into plain values and objects. Opening finds the
 * property list (and, in the binary form, the blocks beside it), parses it within the limits,
 * checks the envelope and makes $top the current context. Each decode call looks its key up in the
 * innermost context dictionary, follows references into the $objects table and converts the entry.
 * An object is built by the factory registered for its class while its own dictionary is the
 * context, so the factory's decode calls read that object's keys. The first error sticks: every
 * later decode returns its default, and exceededLimits tells a passed limit from damage.
 */
#include "platform/KeyedUnarchiver.h"

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/PropertyList.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <new>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

using PropertyList::Dict;
using PropertyList::Value;

namespace {

// A caller's key that starts with '$' is looked up with one more '$' in front, matching what
// allKeys strips, so such a key never meets the archive's own entries such as "$class"; "$id" is
// found as "$$id".
QString storedKey(const QString& key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

bool isClass(const QString& name, const char* expected)
{
    return name == QLatin1String(expected);
}

// An integer entry reads as a double too, so a whole number stored either way decodes under
// decodeDouble; a missing value or any other type gives nothing.
std::optional<double> numberOf(const Value* v)
{
    if (!v)
        return std::nullopt;
    if (auto r = v->asReal())
        return *r;
    if (auto i = v->asInteger())
        return double(*i);
    return std::nullopt;
}

} // namespace

// The state of one unarchiver. Once opening has succeeded, objects and the context stack point
// into root, which owns the parsed property list.
struct KeyedUnarchiver::Impl {
    KeyedUnarchiver* q = nullptr;
    // A copy taken at construction; changing the standard limits later does not affect an
    // unarchiver already made.
    Limits limits;
    std::optional<Value> root;
    QByteArray input; // what blocks in memory are read from
    std::unique_ptr<BinaryArchive::Blocks> blocks; // of a binary archive
    // Set only by a successful openList; every failing path of opening sets error instead, and
    // entry() returns before using this while an error is set.
    const PropertyList::Array* objects = nullptr;
    // The dictionaries decode calls read from; the back is the object whose factory is running,
    // the front is $top.
    std::vector<const Dict*> context;
    QHash<QString, Factory> factories;
    // Objects already made, by table index, so an object referenced from several places is
    // returned as the same shared_ptr.
    std::unordered_map<std::uint32_t, std::shared_ptr<ArchivableObject>> decoded;
    // Indexes whose factory is still running; meeting one again means the object contains itself.
    std::unordered_set<std::uint32_t> inProgress;
    QString error;
    int depth = 0;
    // Elements handed out so far, never given back; compared with budget.
    qint64 items = 0;
    qint64 budget = 0;
    // Bytes of strings, data, blocks and image pixels handed out, compared with bytesBudget.
    qint64 bytesSpent = 0;
    qint64 bytesBudget = 0;
    // True only when the first error recorded came from a limit, so it always agrees with the
    // message errorString returns.
    bool overLimit = false;
    // Slots handed out by madeFrom, keyed by an address and a caller's variant number; std::map
    // keeps references to them valid while others are added.
    std::map<std::pair<const void*, int>, std::shared_ptr<void>> madeOfValues;

    // Keeps only the first message; returning false lets callers write `return fail(...)`.
    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    // A failure for passing a limit rather than for damage.
    bool exceed(const QString& message)
    {
        if (error.isEmpty())
            overLimit = true;
        return fail(message);
    }

    bool damaged(const QString& what)
    {
        return fail(QStringLiteral("The archive is damaged: %1.").arg(what));
    }

    // False, past the limits, when an archive of fileBytes is too large.
    bool readable(qint64 fileBytes)
    {
        if (fileBytes <= limits.maxInputBytes)
            return true;
        exceed(QStringLiteral("The archive is too large (%1 bytes; at most %2 can be read).")
                   .arg(fileBytes)
                   .arg(limits.maxInputBytes));
        return false;
    }

    // A binary archive is parsed from its list slice but budgeted by the full file size; anything
    // else is taken to be the XML list itself.
    void open(const QByteArray& data)
    {
        if (!readable(data.size()))
            return;
        if (BinaryArchive::isBinary(data.constData(), data.size())) {
            QString why;
            // The data size is passed both as the bytes at hand and as the file size.
            const auto layout = BinaryArchive::layoutOf(data.constData(), data.size(), data.size(), &why);
            if (!layout) {
                damaged(why);
                return;
            }
            input = data;
            blocks = BinaryArchive::blocksInMemory(input, *layout);
            // The list is a slice at listOffset of listLength bytes; data.size() goes on as
            // fileBytes so the budgets also cover the blocks.
            openList(data.mid(qsizetype(layout->listOffset), qsizetype(layout->listLength)), data.size());
            return;
        }
        openList(data, data.size());
    }

    // The property list of an archive of fileBytes bytes.
    void openList(const QByteArray& data, qint64 fileBytes)
    {
        // For the constructor given separate blocks, fileBytes comes from the caller and may
        // exceed the list's own size.
        if (!readable(std::max<qint64>(data.size(), fileBytes)))
            return;
        // The parser gets the same limits, so an oversized or over-deep list stops while being
        // read rather than after.
        PropertyList::ReadLimits rl;
        rl.maxBytes = limits.maxInputBytes;
        rl.maxElements = limits.maxElements;
        rl.maxDepth = limits.maxNesting;
        QString why;
        bool tooMuch = false;
        try {
            Outcome parsed;
            // tooMuch is set when the parser stopped at one of its limits, which is reported below
            // as exceeding rather than as unreadable text.
            std::tie(root, parsed) = PropertyList::read(data, rl, &tooMuch);
            why = parsed.message();
        } catch (const std::bad_alloc&) {
            // Within the limits this takes a machine short of memory; the
            // archive is refused rather than the program ended.
            root.reset();
            why = QStringLiteral("not enough memory");
            tooMuch = true;
        }
        if (!root) {
            const QString message = QStringLiteral("The archive cannot be read: %1.").arg(why);
            tooMuch ? exceed(message) : fail(message);
            return;
        }
        const Dict* envelope = root->asDict();
        const Value* archiver = envelope ? envelope->find(QStringLiteral("$archiver")) : nullptr;
        const Value* version = envelope ? envelope->find(QStringLiteral("$version")) : nullptr;
        const Value* top = envelope ? envelope->find(QStringLiteral("$top")) : nullptr;
        const Value* table = envelope ? envelope->find(QStringLiteral("$objects")) : nullptr;
        // All four envelope entries must exist with these types; the archiver name itself is not
        // compared.
        if (!archiver || !archiver->asString() || !version || !version->asInteger() || !top || !top->asDict()
            || !table || !table->asArray()) {
            fail(QStringLiteral("The data is not a keyed archive."));
            return;
        }
        // Only the exact version KeyedArchiver writes is accepted.
        if (*version->asInteger() != KeyedArchiveFormat::version) {
            fail(QStringLiteral("The archive has the unknown version %1.").arg(*version->asInteger()));
            return;
        }
        objects = table->asArray();
        context.push_back(top->asDict());
        // Every element of an array costs the file tens of bytes, so an honest
        // archive never hands out more elements than a fraction of its size;
        // shared arrays nested in one another could otherwise describe
        // billions of them.
        budget = std::min<qint64>(limits.maxDecodedItems, std::max<qint64>(65536, fileBytes / 8));
        // Element budget, worked through: a 1 MB file gives 1,048,576 / 8 = 131,072 elements and a
        // 100 KB file 12,800, raised to the 65,536 floor; maxDecodedItems caps both. The byte
        // budget scales the same way: with decodedBytesPerInputByte of 4, a 1 MB file may hand out
        // 4 MB, unless minDecodedBytes is larger.
        bytesBudget = std::max<qint64>(limits.minDecodedBytes, fileBytes * limits.decodedBytesPerInputByte);
    }

    // Gives nothing once any error is set, which is what makes every decode after the first
    // failure return its default.
    const Value* lookup(const QString& key) const
    {
        if (!error.isEmpty() || context.empty())
            return nullptr;
        return context.back()->find(storedKey(key));
    }

    // The table entry a reference points at; nullptr for $null, for a value
    // that is no reference, and (with an error) for a reference out of range.
    const Value* entry(std::uint32_t uid)
    {
        // objects is non-null here, since it is only ever unset while an error is set.
        if (uid == 0 || !error.isEmpty())
            return nullptr;
        if (uid >= objects->size()) {
            damaged(QStringLiteral("reference %1 is out of range").arg(uid));
            return nullptr;
        }
        return &(*objects)[uid];
    }

    // The value under the key must be a reference; numbers and booleans stored inline give nothing
    // here.
    const Value* entryForKey(const QString& key)
    {
        const Value* v = lookup(key);
        if (!v)
            return nullptr;
        auto uid = v->asUid();
        return uid ? entry(*uid) : nullptr;
    }

    // The class name of an object entry; empty for anything that is not an
    // object (strings, data, numbers, plain dictionaries). A broken class
    // entry is damage.
    QString classOf(const Value& e)
    {
        const Dict* d = e.asDict();
        const Value* ref = d ? d->find(QStringLiteral("$class")) : nullptr;
        if (!ref)
            return QString();
        auto uid = ref->asUid();
        if (!uid || *uid == 0) {
            damaged(QStringLiteral("an object has a broken class reference"));
            return QString();
        }
        const Value* cls = entry(*uid);
        const Dict* cd = cls ? cls->asDict() : nullptr;
        const Value* name = cd ? cd->find(QStringLiteral("$classname")) : nullptr;
        if (!name || !name->asString() || name->asString()->isEmpty()) {
            damaged(QStringLiteral("an object has a broken class entry"));
            return QString();
        }
        return *name->asString();
    }

    // Nothing also when the class differs; classOf may have recorded damage on the way.
    const Dict* objectOfClass(const Value* e, const char* className)
    {
        if (!e)
            return nullptr;
        return isClass(classOf(*e), className) ? e->asDict() : nullptr;
    }

    // Nesting of objects, arrays and dictionaries; also what stops a cycle of
    // arrays.
    bool enter()
    {
        if (depth >= limits.maxObjectDepth)
            return exceed(
                QStringLiteral("The archive is nested more than %1 deep.").arg(limits.maxObjectDepth));
        ++depth;
        return true;
    }
    // Paired with every successful enter, on failure paths as well.
    void leave() { --depth; }

    // Shared arrays can describe far more elements than the file holds; every
    // element handed out counts against one budget.
    bool spend(std::size_t n)
    {
        items += qint64(n);
        if (items > budget)
            return exceed(
                QStringLiteral("The archive holds more than the %1 elements its size allows.").arg(budget));
        return true;
    }

    // Written as n > budget - spent so the sum cannot overflow; a negative request counts as too
    // much, and bytesSpent is pinned at the budget so any later request of a positive size fails
    // too.
    bool spendBytes(qint64 n)
    {
        if (n < 0 || n > bytesBudget - bytesSpent) {
            bytesSpent = bytesBudget;
            return exceed(QStringLiteral("The archive holds more than the %1 bytes of data its size allows.")
                              .arg(bytesBudget));
        }
        bytesSpent += n;
        return true;
    }

    // The references of a VexaArray, or nullptr when the entry is none.
    const PropertyList::Array* arrayItems(const Value* e)
    {
        const Dict* d = objectOfClass(e, KeyedArchiveFormat::arrayClass);
        const Value* list = d ? d->find(QStringLiteral("objects")) : nullptr;
        return list ? list->asArray() : nullptr;
    }

    // Where a block of a binary archive lies; nothing for any other entry.
    // A block outside the blocks, or in an archive that has none, is damage.
    std::optional<std::pair<qint64, qint64>> blockOf(const Value* e)
    {
        const Dict* d = objectOfClass(e, KeyedArchiveFormat::blockClass);
        if (!d)
            return std::nullopt;
        const Value* o = d->find(QStringLiteral("offset"));
        const Value* l = d->find(QStringLiteral("length"));
        const qint64 offset = (o ? o->asInteger() : std::nullopt).value_or(-1);
        const qint64 length = (l ? l->asInteger() : std::nullopt).value_or(-1);
        if (!blocks || !BinaryArchive::within(offset, length, blocks->size())) {
            damaged(QStringLiteral("a data block lies outside the file"));
            return std::nullopt;
        }
        return std::make_pair(offset, length);
    }

    bool readBlock(qint64 offset, qint64 length, char* into)
    {
        QString why;
        if (!blocks || !blocks->read(offset, length, into, &why))
            return fail(QStringLiteral("The archive could not be read: %1.").arg(why));
        return true;
    }

    // Either a plain string entry, or a VexaString whose "utf16le" reference leads to data of even
    // length; only the latter is counted against the byte budget.
    std::optional<QString> stringOf(const Value* e)
    {
        if (!e)
            return std::nullopt;
        if (auto s = e->asString())
            return *s; // shared with the property list, no copy
        const Dict* d = objectOfClass(e, KeyedArchiveFormat::stringClass);
        const Value* ref = d ? d->find(QStringLiteral("utf16le")) : nullptr;
        auto uid = ref ? ref->asUid() : std::nullopt;
        const Value* bytes = uid ? entry(*uid) : nullptr;
        const QByteArray* b = bytes ? bytes->asData() : nullptr;
        if (!b || b->size() % 2 != 0 || !spendBytes(b->size()))
            return std::nullopt;
        QString s(b->size() / 2, Qt::Uninitialized);
        // Low byte first: the bytes 0x41 0x00 make the character 'A'.
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t(quint8(b->at(2 * i)) | (quint8(b->at(2 * i + 1)) << 8)));
        return s;
    }

    // Reference 0 gives a null QVariant, which is no failure; an out-of-range reference or an
    // object of any class other than string, array and dictionary gives nothing.
    std::optional<QVariant> variantAt(std::uint32_t uid)
    {
        if (uid == 0)
            return QVariant();
        const Value* e = entry(uid);
        if (!e)
            return std::nullopt;
        switch (e->type()) {
        case PropertyList::Type::String:
            return QVariant(*e->asString());
        case PropertyList::Type::Data:
            return QVariant(*e->asData());
        case PropertyList::Type::Integer: {
            const qint64 i = *e->asInteger();
            // An integer that fits an int comes back as int, a larger one as qlonglong: 3000000000
            // becomes qlonglong.
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return QVariant(int(i));
            return QVariant(qlonglong(i));
        }
        case PropertyList::Type::Real:
            return QVariant(*e->asReal());
        case PropertyList::Type::Bool:
            return QVariant(*e->asBool());
        case PropertyList::Type::Dict: {
            const QString name = classOf(*e);
            if (isClass(name, KeyedArchiveFormat::stringClass)) {
                auto s = stringOf(e);
                return s ? std::optional<QVariant>(QVariant(*s)) : std::nullopt;
            }
            if (isClass(name, KeyedArchiveFormat::arrayClass)) {
                auto list = listOf(e);
                return list ? std::optional<QVariant>(QVariant(*list)) : std::nullopt;
            }
            if (isClass(name, KeyedArchiveFormat::dictionaryClass)) {
                auto map = mapOf(e);
                return map ? std::optional<QVariant>(QVariant(*map)) : std::nullopt;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    // The elements are counted before nesting is entered; one element that is not a reference or
    // does not decode makes the whole list fail, and leave still runs.
    std::optional<QVariantList> listOf(const Value* e)
    {
        const PropertyList::Array* refs = arrayItems(e);
        if (!refs || !spend(refs->size()) || !enter())
            return std::nullopt;
        QVariantList list;
        list.reserve(qsizetype(refs->size()));
        bool good = true;
        for (const Value& ref : *refs) {
            auto uid = ref.asUid();
            std::optional<QVariant> v = uid ? variantAt(*uid) : std::nullopt;
            if (!v) {
                good = false;
                break;
            }
            list.push_back(std::move(*v));
        }
        leave();
        return good ? std::optional<QVariantList>(std::move(list)) : std::nullopt;
    }

    // Keys and values are parallel arrays of equal length, each key a string reference; a key that
    // occurs twice keeps the later value, as QVariantMap::insert replaces.
    std::optional<QVariantMap> mapOf(const Value* e)
    {
        const Dict* d = objectOfClass(e, KeyedArchiveFormat::dictionaryClass);
        const Value* k = d ? d->find(QStringLiteral("keys")) : nullptr;
        const Value* o = d ? d->find(QStringLiteral("objects")) : nullptr;
        const PropertyList::Array* keys = k ? k->asArray() : nullptr;
        const PropertyList::Array* values = o ? o->asArray() : nullptr;
        if (!keys || !values || keys->size() != values->size() || !spend(keys->size()) || !enter())
            return std::nullopt;
        QVariantMap map;
        bool good = true;
        for (std::size_t i = 0; i < keys->size() && good; ++i) {
            auto keyUid = (*keys)[i].asUid();
            auto valueUid = (*values)[i].asUid();
            std::optional<QString> key = keyUid ? stringOf(entry(*keyUid)) : std::nullopt;
            std::optional<QVariant> v = (key && valueUid) ? variantAt(*valueUid) : std::nullopt;
            if (!v)
                good = false;
            else
                map.insert(*key, std::move(*v));
        }
        leave();
        return good ? std::optional<QVariantMap>(std::move(map)) : std::nullopt;
    }

    // wrongType is set when the entry exists but is no registered object.
    std::shared_ptr<ArchivableObject> objectAt(std::uint32_t uid, bool& wrongType)
    {
        const Value* e = entry(uid);
        if (!e)
            return nullptr;
        const QString name = classOf(*e);
        // classOf may have recorded damage without returning an empty name.
        if (!error.isEmpty())
            return nullptr;
        // $null-less plain entries and the archive's own classes (strings, arrays, colours and so
        // on) are not objects a factory may make.
        if (name.isEmpty() || KeyedArchiveFormat::isReservedClassName(name)) {
            wrongType = true;
            return nullptr;
        }
        if (auto it = decoded.find(uid); it != decoded.end())
            return it->second;
        if (inProgress.count(uid)) {
            damaged(QStringLiteral("an object of class %1 contains itself").arg(name.left(64)));
            return nullptr;
        }
        auto factory = factories.constFind(name);
        if (factory == factories.constEnd()) {
            fail(QStringLiteral("The archive holds an object of the unknown class \"%1\".")
                     .arg(name.left(64)));
            return nullptr;
        }
        if (!enter())
            return nullptr;
        // Marked and made the context only after enter succeeds, and unwound in reverse order
        // whatever the factory does.
        inProgress.insert(uid);
        context.push_back(e->asDict());
        std::unique_ptr<ArchivableObject> made;
        try {
            // The factory receives the public unarchiver, so its decode calls run through this
            // same Impl and see this object's dictionary.
            made = (*factory)(*q);
        } catch (const std::exception& ex) {
            fail(QStringLiteral("The archive could not be read: %1.").arg(QString::fromLocal8Bit(ex.what())));
        }
        context.pop_back();
        inProgress.erase(uid);
        leave();
        // An error anywhere while the factory ran, in nested objects too, discards what it made.
        if (!error.isEmpty())
            return nullptr;
        std::shared_ptr<ArchivableObject> object(std::move(made));
        // A factory that made nothing is remembered as well, so later references to the same index
        // give null without running it again.
        decoded.emplace(uid, object);
        return object;
    }
};

namespace {

// Reading a document takes, at its peak, about five bytes of memory per
// byte of the file: the file itself, the text of each data block as the XML
// reader hands it over, the block decoded, and the buffers' columns made
// from it. Measured as the peak resident size of the program opening
// documents of one large buffer, less that of opening a small one: 217 MB
// for a file of 42.7 MB (two million points), 545 MB for 106.7 MB (five
// million), 5.1 bytes per byte both times. One more for what else the
// program holds meanwhile.
constexpr qint64 peakBytesPerInputByte = 6;

// The process-wide defaults, read by the one-argument constructor and replaced by
// setStandardLimits.
KeyedUnarchiver::Limits& standard()
{
    static KeyedUnarchiver::Limits limits;
    return limits;
}

} // namespace

// Computed once: physical memory, lowered to RLIMIT_AS when that is set, divided by the six bytes
// a file byte costs at peak, never below 256 MiB. 16 GiB of memory gives about 2.7 GiB; when
// sysconf fails, 4 GiB is assumed, giving about 682 MiB.
qsizetype KeyedUnarchiver::largestInput()
{
    static const qsizetype largest = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
        rlimit space = {};
        if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
            memory = std::min(memory, qint64(space.rlim_cur));
        return qsizetype(std::max(memory / peakBytesPerInputByte, qint64(256) << 20));
    }();
    return largest;
}

const KeyedUnarchiver::Limits& KeyedUnarchiver::standardLimits()
{
    return standard();
}

void KeyedUnarchiver::setStandardLimits(const Limits& limits)
{
    standard() = limits;
}

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data)
        : KeyedUnarchiver(data, standardLimits())
{
}

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data, const Limits& limits)
        : d(std::make_unique<Impl>())
{
    // Set before opening so a factory always receives this object.
    d->q = this;
    d->limits = limits;
    d->open(data);
}

// For a binary archive whose blocks are read elsewhere: only the list is parsed here, while
// fileBytes, the whole file's size, sets the limits and budgets.
KeyedUnarchiver::KeyedUnarchiver(const QByteArray& list, std::unique_ptr<BinaryArchive::Blocks> blocks,
                                 qint64 fileBytes, const Limits& limits)
        : d(std::make_unique<Impl>())
{
    d->q = this;
    d->limits = limits;
    d->blocks = std::move(blocks);
    d->openList(list, fileBytes);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

// An empty name, an empty factory or a reserved class name is ignored without an error;
// registering a name again replaces its factory. Objects of classes unregistered when decoded fail
// as unknown.
void KeyedUnarchiver::registerClass(const QString& className, Factory factory)
{
    if (className.isEmpty() || !factory || KeyedArchiveFormat::isReservedClassName(className))
        return;
    d->factories.insert(className, std::move(factory));
}

bool KeyedUnarchiver::ok() const
{
    return d->error.isEmpty();
}

QString KeyedUnarchiver::errorString() const
{
    return d->error;
}

bool KeyedUnarchiver::exceededLimits() const
{
    return d->overLimit;
}

// For factories to report their own failures; a message after the first is dropped.
void KeyedUnarchiver::failWithError(const QString& message)
{
    d->fail(message);
}

// False once any error is set, even for zero bytes.
bool KeyedUnarchiver::spendBytes(qint64 bytes)
{
    return d->error.isEmpty() && d->spendBytes(bytes);
}

// The slot is created empty on first use and lives as long as the unarchiver.
std::shared_ptr<void>& KeyedUnarchiver::madeFrom(const void* value, int variant)
{
    return d->madeOfValues[{value, variant}];
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return d->lookup(key) != nullptr;
}

// Leaves out the archive's own entries such as "$class" and undoes the '$' escaping storedKey
// applies.
QStringList KeyedUnarchiver::allKeys() const
{
    QStringList keys;
    if (!d->error.isEmpty() || d->context.empty())
        return keys;
    const Dict* c = d->context.back();
    for (qsizetype i = 0; i < c->size(); ++i) {
        const QString& k = c->keyAt(i);
        if (k.startsWith(QLatin1String("$$")))
            keys.push_back(k.mid(1));
        else if (!k.startsWith(QLatin1Char('$')))
            keys.push_back(k);
    }
    return keys;
}

// An integer outside the range of int gives the default rather than a truncated value.
int KeyedUnarchiver::decodeInt(const QString& key, int defaultValue)
{
    const Value* v = d->lookup(key);
    auto i = v ? v->asInteger() : std::nullopt;
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return defaultValue;
    return int(*i);
}

qint64 KeyedUnarchiver::decodeInt64(const QString& key, qint64 defaultValue)
{
    const Value* v = d->lookup(key);
    auto i = v ? v->asInteger() : std::nullopt;
    return i ? *i : defaultValue;
}

bool KeyedUnarchiver::decodeBool(const QString& key, bool defaultValue)
{
    const Value* v = d->lookup(key);
    auto b = v ? v->asBool() : std::nullopt;
    return b ? *b : defaultValue;
}

double KeyedUnarchiver::decodeDouble(const QString& key, double defaultValue)
{
    auto n = numberOf(d->lookup(key));
    return n ? *n : defaultValue;
}

QString KeyedUnarchiver::decodeString(const QString& key, const QString& defaultValue)
{
    auto s = d->stringOf(d->entryForKey(key));
    return s ? *s : defaultValue;
}

// Inline data is handed over from the parsed list; a block is counted against the byte budget
// before its bytes are allocated, and any read failure gives the default.
QByteArray KeyedUnarchiver::decodeBytes(const QString& key, const QByteArray& defaultValue)
{
    const Value* e = d->entryForKey(key);
    if (const QByteArray* b = e ? e->asData() : nullptr)
        return *b;
    const auto block = d->blockOf(e);
    if (!block || !d->spendBytes(block->second))
        return defaultValue;
    QByteArray bytes(qsizetype(block->second), Qt::Uninitialized);
    return d->readBlock(block->first, block->second, bytes.data()) ? bytes : defaultValue;
}

// Describes the data without reading it; identity is the table entry, so two keys referring to the
// same entry give the same identity.
std::optional<KeyedUnarchiver::DataBlock> KeyedUnarchiver::dataBlock(const QString& key)
{
    const Value* e = d->entryForKey(key);
    if (!e)
        return std::nullopt;
    DataBlock block;
    block.identity = e;
    if (const QByteArray* b = e->asData()) {
        block.inlineBytes = b;
        block.size = b->size();
        return block;
    }
    const auto where = d->blockOf(e);
    if (!where)
        return std::nullopt;
    block.offset = where->first;
    block.size = where->second;
    return block;
}

// from and bytes are relative to the start of the block and must lie within its size.
bool KeyedUnarchiver::readDataBlock(const DataBlock& block, qint64 from, char* into, qint64 bytes)
{
    if (!d->error.isEmpty() || !BinaryArchive::within(from, bytes, block.size))
        return false;
    if (block.inlineBytes) {
        if (bytes > 0)
            std::memcpy(into, block.inlineBytes->constData() + from, std::size_t(bytes));
        return true;
    }
    return d->readBlock(block.offset + from, bytes, into);
}

// Unlike decodeObjectArrayBase, each element keeps its place: a value that is no reference, or an
// entry no factory may make, is marked NotAnObject, and a factory that made nothing NotMade; any
// error empties the whole result.
std::optional<std::vector<KeyedUnarchiver::Element>> KeyedUnarchiver::decodeArrayElements(const QString& key)
{
    const PropertyList::Array* refs = d->arrayItems(d->entryForKey(key));
    if (!refs || !d->spend(refs->size()))
        return std::nullopt;
    std::vector<Element> out;
    out.reserve(refs->size());
    for (const Value& ref : *refs) {
        Element element;
        auto uid = ref.asUid();
        if (!uid) {
            element.kind = ElementKind::NotAnObject;
        } else if (*uid != 0) {
            bool wrongType = false;
            element.object = d->objectAt(*uid, wrongType);
            if (!d->error.isEmpty())
                return std::nullopt;
            element.kind = wrongType ? ElementKind::NotAnObject
                : element.object     ? ElementKind::Object
                                     : ElementKind::NotMade;
        }
        out.push_back(std::move(element));
    }
    return out;
}

// A plain value or reserved-class entry under the key gives null without recording an error.
std::shared_ptr<ArchivableObject> KeyedUnarchiver::decodeObjectBase(const QString& key)
{
    const Value* v = d->lookup(key);
    auto uid = v ? v->asUid() : std::nullopt;
    if (!uid)
        return nullptr;
    bool wrongType = false;
    return d->objectAt(*uid, wrongType);
}

// Stricter than decodeArrayElements: an element that is no reference or no object empties the
// whole result, while $null elements and factories that made nothing are skipped.
std::vector<std::shared_ptr<ArchivableObject>> KeyedUnarchiver::decodeObjectArrayBase(const QString& key)
{
    const PropertyList::Array* refs = d->arrayItems(d->entryForKey(key));
    if (!refs || !d->spend(refs->size()))
        return {};
    std::vector<std::shared_ptr<ArchivableObject>> out;
    for (const Value& ref : *refs) {
        auto uid = ref.asUid();
        if (!uid)
            return {};
        if (*uid == 0)
            continue;
        bool wrongType = false;
        auto object = d->objectAt(*uid, wrongType);
        if (!d->error.isEmpty() || wrongType)
            return {};
        if (object)
            out.push_back(std::move(object));
    }
    return out;
}

QVariantList KeyedUnarchiver::decodeArray(const QString& key)
{
    // An error recorded anywhere in the walk gives an empty list even when a partial one came
    // back.
    auto list = d->listOf(d->entryForKey(key));
    return list && d->error.isEmpty() ? *list : QVariantList();
}

QVariantMap KeyedUnarchiver::decodeDictionary(const QString& key)
{
    auto map = d->mapOf(d->entryForKey(key));
    return map && d->error.isEmpty() ? *map : QVariantMap();
}

std::vector<double> KeyedUnarchiver::decodeDoubleArray(const QString& key)
{
    const PropertyList::Array* refs = d->arrayItems(d->entryForKey(key));
    // Eight bytes per element are counted before the vector is reserved; 1,000,000 elements cost
    // 8,000,000 bytes of budget.
    if (!refs || !d->spend(refs->size()) || !d->spendBytes(qint64(refs->size()) * qint64(sizeof(double))))
        return {};
    std::vector<double> out;
    out.reserve(refs->size());
    for (const Value& ref : *refs) {
        auto uid = ref.asUid();
        auto n = uid ? numberOf(d->entry(*uid)) : std::nullopt;
        if (!n)
            return {};
        out.push_back(*n);
    }
    return out;
}

std::optional<QColor> KeyedUnarchiver::decodeColor(const QString& key)
{
    // All four components must be numbers, integers included; their range is not checked before
    // Color::rgb.
    const Dict* c = d->objectOfClass(d->entryForKey(key), KeyedArchiveFormat::colorClass);
    if (!c)
        return std::nullopt;
    double comps[4];
    const char* names[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        auto n = numberOf(c->find(QLatin1String(names[i])));
        if (!n)
            return std::nullopt;
        comps[i] = *n;
    }
    return Color::rgb(comps[0], comps[1], comps[2], comps[3]);
}

std::optional<QFont> KeyedUnarchiver::decodeFont(const QString& key)
{
    const Dict* f = d->objectOfClass(d->entryForKey(key), KeyedArchiveFormat::fontClass);
    if (!f)
        return std::nullopt;
    const Value* nameRef = f->find(QStringLiteral("name"));
    auto uid = nameRef ? nameRef->asUid() : std::nullopt;
    std::optional<QString> name = uid ? d->stringOf(d->entry(*uid)) : std::nullopt;
    auto size = numberOf(f->find(QStringLiteral("size")));
    // The name must be a non-blank string and the size finite, positive and at most 10000 points.
    if (!name || name->trimmed().isEmpty() || !size || !std::isfinite(*size) || *size <= 0 || *size > 10000)
        return std::nullopt;
    // Font::withName is tried first; otherwise the stored name is used as the family as it stands.
    if (auto font = Font::withName(*name, *size))
        return font;
    QFont font;
    font.setFamilies(QStringList{*name});
    font.setPointSizeF(*size);
    return font;
}

QImage KeyedUnarchiver::decodeImage(const QString& key)
{
    const Dict* i = d->objectOfClass(d->entryForKey(key), KeyedArchiveFormat::imageClass);
    const Value* ref = i ? i->find(QStringLiteral("png")) : nullptr;
    auto uid = ref ? ref->asUid() : std::nullopt;
    const Value* e = uid ? d->entry(*uid) : nullptr;
    const QByteArray* png = e ? e->asData() : nullptr;
    if (!png)
        return QImage();
    // A few bytes of PNG can describe a huge image, and one image record may
    // be referenced from many places: its pixels count against the budget
    // before they are made. (The image reader also refuses any single image
    // past its own allocation limit.)
    QBuffer device;
    device.setData(*png);
    QImageReader reader(&device, "PNG");
    // QImageReader reads only the header here; a 10000 by 10000 image is charged 400,000,000 bytes
    // before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || !d->spendBytes(qint64(size.width()) * qint64(size.height()) * 4))
        return QImage();
    return reader.read();
}
