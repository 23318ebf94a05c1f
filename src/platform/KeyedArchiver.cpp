/*
 * Builds a keyed archive: a flat table of objects whose entry 0 is "$null", so reference 0 means
 * no value, and a top dictionary. Each encode call puts a value under its key in the dictionary at
 * the back of context_; objectRef pushes an object's own dictionary there while the object encodes
 * itself. Strings, data, numbers, classes, colours and fonts are looked up in maps first, so equal
 * values share one table entry. In the binary form, arrays of doubles are only recorded by pointer
 * and get consecutive offsets, and their bytes are written after the property list by
 * writeEncodedData, so they must stay alive until then.
 */
#include "platform/KeyedArchiver.h"

#include "platform/BinaryArchive.h"
#include "platform/Font.h"
#include "platform/PropertyList.h"

#include <QBuffer>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

using PropertyList::Dict;
using PropertyList::Value;

namespace KeyedArchiveFormat {

bool isReservedClassName(const QString& name)
{
    // A class name is reserved when it equals any of the seven class names the archive uses for
    // its own values.
    for (const char* reserved :
         {arrayClass, dictionaryClass, stringClass, colorClass, fontClass, imageClass, blockClass})
        if (name == QLatin1String(reserved))
            return true;
    return false;
}

} // namespace KeyedArchiveFormat

namespace {

// Keys that begin with "$" would collide with the archive's own "$class";
// such keys get one more "$" in front, and the reader does the same.
QString storedKey(const QString& key)
{
    // Every key that starts with "$" gains one more: "$x" becomes "$$x" and "$$x" becomes "$$$x",
    // so dropping one "$" gives back the key.
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

QByteArray bitsOf(double v)
{
    // The raw bits serve as a lookup key, so equal bit patterns share an entry while 0.0 and -0.0
    // stay apart.
    QByteArray b(sizeof v, Qt::Uninitialized);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

} // namespace

KeyedArchiver::KeyedArchiver(Form form)
        : top_(std::make_unique<Dict>())
        , form_(form)
{
    // Entry 0 is the null object; a reference of 0 from objectRef, variantRef, colorRef and others
    // stands for a missing value.
    objects_.push_back(Value::fromString(QStringLiteral("$null")));
    // The top dictionary is the first context, so calls made outside any object's encoding land
    // there.
    context_.push_back(top_.get());
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::fail(const QString& message)
{
    // Only the first failure is kept; later ones are ignored.
    if (error_.isEmpty())
        error_ = message;
}

void KeyedArchiver::put(const QString& key, Value value)
{
    context_.back()->insert(storedKey(key), std::move(value));
}

std::uint32_t KeyedArchiver::add(Value value)
{
    objects_.push_back(std::move(value));
    // A uid is simply the entry's index in the object table.
    return std::uint32_t(objects_.size() - 1);
}

PropertyList::Dict& KeyedArchiver::newObject(const QString& className, std::uint32_t& uid)
{
    uid = add(Value::fromDict(Dict()));
    // The dictionary lives on the heap, so the reference stays valid while
    // the object table grows.
    Dict& d = *objects_[uid].asDict();
    // classRef may add the class entry after this object's entry, so an object can come before its
    // class in the table.
    d.insert(QStringLiteral("$class"), Value::fromUid(classRef(className)));
    return d;
}

std::uint32_t KeyedArchiver::stringRef(const QString& text)
{
    auto it = strings_.constFind(text);
    if (it != strings_.constEnd())
        return it.value();
    std::uint32_t uid;
    if (PropertyList::isXmlText(text)) {
        uid = add(Value::fromString(text));
    } else {
        // Control characters and broken surrogate pairs cannot stand in XML;
        // the exact code units go into a data block instead.
        QByteArray utf16(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            utf16[2 * i] = char(u & 0xff);
            utf16[2 * i + 1] = char(u >> 8);
        }
        const std::uint32_t bytes = dataRef(utf16);
        Dict& d = newObject(QLatin1String(KeyedArchiveFormat::stringClass), uid);
        d.insert(QStringLiteral("utf16le"), Value::fromUid(bytes));
    }
    // Both forms are remembered under the text, so the same string is added only once, whichever
    // way it was stored.
    strings_.insert(text, uid);
    return uid;
}

std::uint32_t KeyedArchiver::dataRef(const QByteArray& bytes)
{
    auto it = data_.constFind(bytes);
    if (it != data_.constEnd())
        return it.value();
    // Data is shared by content: two identical byte arrays, such as the same PNG saved twice, get
    // one entry.
    const std::uint32_t uid = add(Value::fromData(bytes));
    data_.insert(bytes, uid);
    return uid;
}

// Numbers inside arrays are entries of the object table of their own, stored
// once per distinct value.
std::uint32_t KeyedArchiver::numberRef(const QVariant& number)
{
    QByteArray key;
    Value value;
    // Each kind of number has its own key prefix, so true, 1 and 1.0 become "b1", "i1" and "r"
    // plus the bits, and stay three entries.
    switch (number.typeId()) {
    case QMetaType::Bool:
        key = number.toBool() ? "b1" : "b0";
        value = Value::fromBool(number.toBool());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = number.toDouble();
        key = 'r' + bitsOf(d);
        value = Value::fromReal(d);
        break;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned values above the signed 64-bit maximum cannot be stored as an integer, so they
        // are recorded as a failure and become a null reference.
        if (number.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            fail(QStringLiteral("an integer too large to archive"));
            return 0;
        }
        [[fallthrough]];
    default: {
        const qint64 i = number.toLongLong();
        key = 'i' + QByteArray::number(i);
        value = Value::fromInteger(i);
        break;
    }
    }
    auto it = numbers_.constFind(key);
    if (it != numbers_.constEnd())
        return it.value();
    const std::uint32_t uid = add(std::move(value));
    numbers_.insert(key, uid);
    return uid;
}

std::uint32_t KeyedArchiver::classRef(const QString& name)
{
    auto it = classes_.constFind(name);
    if (it != classes_.constEnd())
        return it.value();
    Dict d;
    // A class entry names only its own class in "$classes", and the same name again in
    // "$classname".
    d.insert(QStringLiteral("$classes"), Value::fromArray([&] {
                 PropertyList::Array a;
                 a.push_back(Value::fromString(name));
                 return a;
             }()));
    d.insert(QStringLiteral("$classname"), Value::fromString(name));
    const std::uint32_t uid = add(Value::fromDict(std::move(d)));
    classes_.insert(name, uid);
    return uid;
}

std::uint32_t KeyedArchiver::objectRef(const ArchivableObject* object)
{
    if (!object)
        return 0;
    // inProgress_ holds the objects whose encodeWithCoder is still running, so an object reached
    // again from inside itself counts as a cycle and fails.
    if (inProgress_.count(object)) {
        fail(QStringLiteral("an object of class %1 refers back to itself").arg(object->className()));
        return 0;
    }
    // An object already encoded elsewhere is referred to again instead of being written a second
    // time.
    if (auto it = encoded_.find(object); it != encoded_.end())
        return it->second;
    const QString name = object->className();
    if (name.isEmpty() || name.startsWith(QLatin1Char('$'))
        || KeyedArchiveFormat::isReservedClassName(name)) {
        fail(QStringLiteral("\"%1\" cannot be used as a class name").arg(name));
        return 0;
    }
    std::uint32_t uid;
    Dict& d = newObject(name, uid);
    // The uid is recorded before encoding, but the cycle check above catches any reference made
    // while this object is still being encoded.
    encoded_.emplace(object, uid);
    inProgress_.insert(object);
    // While the object encodes itself, every put goes into its own dictionary; the pop returns
    // later puts to the enclosing dictionary.
    context_.push_back(&d);
    object->encodeWithCoder(*this);
    context_.pop_back();
    inProgress_.erase(object);
    return uid;
}

std::uint32_t KeyedArchiver::arrayRef(const std::vector<std::uint32_t>& items)
{
    std::uint32_t uid;
    // An array is an object of the array class whose "objects" holds one reference per item, null
    // items included as 0.
    Dict& d = newObject(QLatin1String(KeyedArchiveFormat::arrayClass), uid);
    PropertyList::Array refs;
    refs.reserve(items.size());
    for (std::uint32_t item : items)
        refs.push_back(Value::fromUid(item));
    d.insert(QStringLiteral("objects"), Value::fromArray(std::move(refs)));
    return uid;
}

std::uint32_t KeyedArchiver::variantRef(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    // A null or empty QVariant is stored as a reference to the null object.
    case QMetaType::Nullptr:
        return 0;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return numberRef(value);
    case QMetaType::QString:
        return stringRef(value.toString());
    case QMetaType::QByteArray:
        return dataRef(value.toByteArray());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // Elements first: the array's table entry is made after them so the
        // list of references can be handed over whole.
        const QVariantList list = value.toList();
        std::vector<std::uint32_t> items;
        items.reserve(std::size_t(list.size()));
        for (const QVariant& item : list)
            items.push_back(variantRef(item));
        // A QStringList arrives here as a list of string variants, so it is stored just like any
        // other list.
        return arrayRef(items);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap(); // sorted keys: the same dictionary always archives alike
        PropertyList::Array keys, objects;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            // Keys go through stringRef as well, so keys repeated across dictionaries share one
            // entry.
            keys.push_back(Value::fromUid(stringRef(it.key())));
            objects.push_back(Value::fromUid(variantRef(it.value())));
        }
        std::uint32_t uid;
        Dict& d = newObject(QLatin1String(KeyedArchiveFormat::dictionaryClass), uid);
        d.insert(QStringLiteral("keys"), Value::fromArray(std::move(keys)));
        d.insert(QStringLiteral("objects"), Value::fromArray(std::move(objects)));
        return uid;
    }
    default:
        fail(QStringLiteral("a value of type %1 cannot be archived").arg(QLatin1String(value.typeName())));
        return 0;
    }
}

std::uint32_t KeyedArchiver::colorRef(const QColor& color)
{
    if (!color.isValid())
        return 0;
    // Converting to RGB first gives the same colour the same 32-byte key whichever colour spec it
    // was given in.
    const QColor c = color.toRgb();
    const double comps[4] = {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    QByteArray key;
    for (double v : comps)
        key += bitsOf(v);
    auto it = colors_.constFind(key);
    if (it != colors_.constEnd())
        return it.value();
    std::uint32_t uid;
    Dict& d = newObject(QLatin1String(KeyedArchiveFormat::colorClass), uid);
    const char* names[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
        d.insert(QLatin1String(names[i]), Value::fromReal(comps[i]));
    colors_.insert(key, uid);
    return uid;
}

// --- public encoders -----------------------------------------------------------

void KeyedArchiver::encodeInt(const QString& key, int value)
{
    // Scalars are stored inline under their key; only numbers inside arrays go into the object
    // table.
    put(key, Value::fromInteger(value));
}

void KeyedArchiver::encodeInt64(const QString& key, qint64 value)
{
    put(key, Value::fromInteger(value));
}

void KeyedArchiver::encodeBool(const QString& key, bool value)
{
    put(key, Value::fromBool(value));
}

void KeyedArchiver::encodeDouble(const QString& key, double value)
{
    put(key, Value::fromReal(value));
}

void KeyedArchiver::encodeBytes(const QString& key, const QByteArray& bytes)
{
    put(key, Value::fromUid(dataRef(bytes)));
}

void KeyedArchiver::encodeString(const QString& key, const QString& text)
{
    put(key, Value::fromUid(stringRef(text)));
}

void KeyedArchiver::encodeObject(const QString& key, const ArchivableObject* object)
{
    put(key, Value::fromUid(objectRef(object)));
}

void KeyedArchiver::encodeArrayOfObjects(const QString& key,
                                         const std::vector<const ArchivableObject*>& objects)
{
    std::vector<std::uint32_t> items;
    items.reserve(objects.size());
    for (const ArchivableObject* o : objects)
        items.push_back(objectRef(o));
    put(key, Value::fromUid(arrayRef(items)));
}

void KeyedArchiver::encodeArray(const QString& key, const QVariantList& values)
{
    put(key, Value::fromUid(variantRef(QVariant(values))));
}

void KeyedArchiver::encodeDictionary(const QString& key, const QVariantMap& values)
{
    put(key, Value::fromUid(variantRef(QVariant(values))));
}

void KeyedArchiver::encodeDoubleArray(const QString& key, const std::vector<double>& values)
{
    std::vector<std::uint32_t> items;
    items.reserve(values.size());
    // Repeated values share entries: [1.5, 1.5, 2] adds at most two number entries but keeps three
    // references.
    for (double v : values)
        items.push_back(numberRef(QVariant(v)));
    put(key, Value::fromUid(arrayRef(items)));
}

std::uint32_t KeyedArchiver::blockRef(const double* values, std::size_t count)
{
    // The property list form copies the doubles into a data entry as little-endian bytes, so equal
    // arrays share one entry through dataRef.
    if (form_ == Form::PropertyList) {
        QByteArray bytes(qsizetype(count * sizeof(double)), Qt::Uninitialized);
        if constexpr (std::endian::native == std::endian::little) {
            if (count)
                std::memcpy(bytes.data(), values, count * sizeof(double));
        } else {
            for (std::size_t i = 0; i < count; ++i)
                qToLittleEndian(std::bit_cast<quint64>(values[i]), bytes.data() + 8 * i);
        }
        return dataRef(bytes);
    }
    // A block is identified by its pointer and count; every empty block is keyed as (nullptr, 0),
    // so all of them share one entry.
    const auto id = std::make_pair(count ? values : nullptr, count);
    if (auto it = blockRefs_.find(id); it != blockRefs_.end())
        return it->second;
    // Only the pointer is kept, so the values must stay alive and unchanged until the archive is
    // written.
    blocks_.push_back({values, count, blockBytes_});
    std::uint32_t uid;
    Dict& d = newObject(QLatin1String(KeyedArchiveFormat::blockClass), uid);
    d.insert(QStringLiteral("offset"), Value::fromInteger(blockBytes_));
    d.insert(QStringLiteral("length"), Value::fromInteger(qint64(count * sizeof(double))));
    // Offsets follow the order blocks are added: blocks of 3 and then 5 doubles get offsets 0 and
    // 24 and lengths 24 and 40, leaving blockBytes_ at 64.
    blockBytes_ += qint64(count * sizeof(double));
    blockRefs_.emplace(id, uid);
    return uid;
}

void KeyedArchiver::encodeDoubles(const QString& key, const double* values, std::size_t count)
{
    put(key, Value::fromUid(blockRef(values, count)));
}

void KeyedArchiver::encodeColor(const QString& key, const QColor& color)
{
    put(key, Value::fromUid(colorRef(color)));
}

void KeyedArchiver::encodeFont(const QString& key, const QFont& font)
{
    const QString name = Font::storedName(font);
    double size = font.pointSizeF();
    if (size <= 0 && font.pixelSize() > 0)
        size = font.pixelSize() * 72.0 / 96.0; // a pixel-sized font at the usual screen resolution
    // The NUL separates the UTF-8 name from the 8 bytes of the size, so the same name and size map
    // to one font entry.
    const QByteArray id = name.toUtf8() + '\0' + bitsOf(size);
    std::uint32_t uid;
    if (auto it = fonts_.constFind(id); it != fonts_.constEnd()) {
        uid = it.value();
    } else {
        const std::uint32_t nameRef = stringRef(name);
        Dict& d = newObject(QLatin1String(KeyedArchiveFormat::fontClass), uid);
        d.insert(QStringLiteral("name"), Value::fromUid(nameRef));
        d.insert(QStringLiteral("size"), Value::fromReal(size));
        fonts_.insert(id, uid);
    }
    put(key, Value::fromUid(uid));
}

void KeyedArchiver::encodeImage(const QString& key, const QImage& image)
{
    if (image.isNull()) {
        put(key, Value::fromUid(0));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // When saving fails, the first error is kept and the key still gets a null reference.
    if (!image.save(&buffer, "PNG")) {
        fail(QStringLiteral("an image could not be stored as PNG"));
        put(key, Value::fromUid(0));
        return;
    }
    buffer.close();
    const std::uint32_t bytes = dataRef(png);
    std::uint32_t uid;
    Dict& d = newObject(QLatin1String(KeyedArchiveFormat::imageClass), uid);
    d.insert(QStringLiteral("png"), Value::fromUid(bytes));
    put(key, Value::fromUid(uid));
}

QByteArray KeyedArchiver::propertyList() const
{
    // The top-level keys are written as $archiver, $objects, $top and $version; table entries are
    // indented two levels, and the top dictionary one.
    QByteArray out = PropertyList::xmlHeader();
    out += "<dict>\n\t<key>$archiver</key>\n\t<string>";
    out += KeyedArchiveFormat::archiverName;
    out += "</string>\n\t<key>$objects</key>\n\t<array>\n";
    for (const Value& v : objects_)
        PropertyList::appendXml(out, v, 2);
    out += "\t</array>\n\t<key>$top</key>\n";
    PropertyList::appendXml(out, *top_, 1);
    out += "\t<key>$version</key>\n\t<integer>";
    out += QByteArray::number(KeyedArchiveFormat::version);
    out += "</integer>\n</dict>\n";
    out += PropertyList::xmlFooter();
    return out;
}

namespace {

BinaryArchive::Layout layoutFor(qint64 listBytes, qint64 blockBytes)
{
    BinaryArchive::Layout l;
    l.listOffset = BinaryArchive::headerBytes;
    l.listLength = listBytes;
    const qint64 a = BinaryArchive::blockAlignment;
    // The blocks start on the next 64-byte boundary after the list: a 1000-byte list ends at 1048,
    // so the blocks begin at 1088.
    l.blocksOffset = (l.listOffset + l.listLength + a - 1) / a * a;
    l.blocksLength = blockBytes;
    return l;
}

} // namespace

qint64 KeyedArchiver::encodedSize(const QByteArray& list) const
{
    if (form_ == Form::PropertyList)
        return list.size();
    const BinaryArchive::Layout l = layoutFor(list.size(), blockBytes_);
    // The size is where the blocks end; it matches the bytes that writeEncodedData gives to its
    // writer.
    return l.blocksOffset + l.blocksLength;
}

bool KeyedArchiver::writeEncodedData(const QByteArray& list,
                                     const std::function<bool(const char*, qint64)>& write) const
{
    if (form_ == Form::PropertyList)
        return write(list.constData(), list.size());
    const BinaryArchive::Layout l = layoutFor(list.size(), blockBytes_);
    // The gap between the end of the list and the aligned start of the blocks is filled with
    // zeros: 40 bytes in the example above.
    const QByteArray padding(l.blocksOffset - l.listOffset - l.listLength, '\0');
    if (!write(BinaryArchive::header(l).constData(), BinaryArchive::headerBytes)
        || !write(list.constData(), list.size()) || !write(padding.constData(), padding.size()))
        return false;
    // Blocks are written in the order they were added, which matches the offsets given out by
    // blockRef; the first failed write stops the output.
    for (const Block& b : blocks_) {
        const qint64 bytes = qint64(b.count * sizeof(double));
        if constexpr (std::endian::native == std::endian::little) {
            if (bytes && !write(reinterpret_cast<const char*>(b.values), bytes))
                return false;
        } else {
            // Turned a piece at a time, so that the copy stays small.
            constexpr std::size_t piece = 8192;
            // A piece is 8192 doubles, so the turned copy never grows past 64 KB, however long the
            // block.
            QByteArray turned(qsizetype(piece * sizeof(double)), Qt::Uninitialized);
            for (std::size_t i = 0; i < b.count; i += piece) {
                const std::size_t n = std::min(piece, b.count - i);
                for (std::size_t k = 0; k < n; ++k)
                    qToLittleEndian(std::bit_cast<quint64>(b.values[i + k]), turned.data() + 8 * k);
                if (!write(turned.constData(), qint64(n * sizeof(double))))
                    return false;
            }
        }
    }
    return true;
}

QByteArray KeyedArchiver::encodedData() const
{
    const QByteArray list = propertyList();
    if (form_ == Form::PropertyList)
        return list;
    QByteArray out;
    // Space is reserved for the exact size beforehand, so appending the parts never reallocates;
    // the writer always succeeds.
    out.reserve(qsizetype(encodedSize(list)));
    writeEncodedData(list, [&out](const char* data, qint64 size) {
        out.append(data, qsizetype(size));
        return true;
    });
    return out;
}
