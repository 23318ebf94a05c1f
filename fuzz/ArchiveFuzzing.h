/*
 * decode() registers both test classes, reads FuzzNode's fields at the top level and then a "root"
 * object; encode() writes those values back in a chosen form in the same order; run() decodes each
 * form once more and compares. A Comparer pairs objects of the two trees one to one, so an object
 * reached twice in one tree must be reached twice in the other. Doubles compare with NaN equal to
 * NaN and 0.0 different from -0.0. Outcome keeps acceptance apart from the round trip, which is
 * tried only after a first decode without error.
 */
#pragma once

// What the archive fuzzer does with one input, shared with the regression test
// that replays every input the fuzzer ever flagged (tests/fixtures/archive).
//
// Two small classes stand in for the model: FuzzNode carries every kind of
// value the coder offers plus nested objects and arrays of objects; FuzzLeaf
// is a second class, so arrays can mix classes. The input is decoded as if it
// were a document (FuzzNode's keys at the top level, plus a "root" object).
// When it decodes, it must also survive a trip through the writer: encoding
// what was read, in either form (XML or binary), and reading that back gives
// the same values.

#include "platform/Font.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QImage>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ArchiveFuzzing {

class FuzzLeaf : public ArchivableObject {
public:
    int tag = 0;
    QString text;

    QString className() const override { return QStringLiteral("FuzzLeaf"); }
    void encodeWithCoder(KeyedArchiver& c) const override
    {
        c.encodeInt(QStringLiteral("tag"), tag);
        c.encodeString(QStringLiteral("text"), text);
    }
    static std::unique_ptr<ArchivableObject> initWithCoder(KeyedUnarchiver& c)
    {
        auto leaf = std::make_unique<FuzzLeaf>();
        // A missing tag reads as -1, not the 0 a new leaf starts with.
        leaf->tag = c.decodeInt(QStringLiteral("tag"), -1);
        leaf->text = c.decodeString(QStringLiteral("text"));
        return leaf;
    }
};

class FuzzNode : public ArchivableObject {
public:
    int i = 0;
    qint64 l = 0;
    bool b = false;
    double d = 0;
    QString s;
    QByteArray data;
    QVariantList list;
    QVariantMap map;
    std::vector<double> nums;
    std::vector<double> column; // a block beside the list in the binary form
    // Optional because encodeWithCoder writes color and font only when present; an empty result
    // from decodeColor or decodeFont keeps them absent after a round trip.
    std::optional<QColor> color;
    std::optional<QFont> font;
    QImage image;
    std::shared_ptr<ArchivableObject> child;
    std::vector<std::shared_ptr<ArchivableObject>> kids;

    QString className() const override { return QStringLiteral("FuzzNode"); }

    void encodeWithCoder(KeyedArchiver& c) const override
    {
        c.encodeInt(QStringLiteral("i"), i);
        c.encodeInt64(QStringLiteral("l"), l);
        c.encodeBool(QStringLiteral("b"), b);
        c.encodeDouble(QStringLiteral("d"), d);
        c.encodeString(QStringLiteral("s"), s);
        c.encodeBytes(QStringLiteral("data"), data);
        c.encodeArray(QStringLiteral("list"), list);
        c.encodeDictionary(QStringLiteral("map"), map);
        c.encodeDoubleArray(QStringLiteral("nums"), nums);
        c.encodeDoubles(QStringLiteral("column"), column.data(), column.size());
        if (color)
            c.encodeColor(QStringLiteral("color"), *color);
        if (font)
            c.encodeFont(QStringLiteral("font"), *font);
        c.encodeImage(QStringLiteral("image"), image);
        c.encodeObject(QStringLiteral("child"), child.get());
        c.encodeArrayOfObjects(QStringLiteral("kids"), kids);
    }

    // Shared by initWithCoder and decode(), so the top level reads the same keys as a nested node;
    // missing scalars take 7, 7, true, 0.5 and "none" rather than the member initial values.
    void decodeFields(KeyedUnarchiver& c)
    {
        i = c.decodeInt(QStringLiteral("i"), 7);
        l = c.decodeInt64(QStringLiteral("l"), 7);
        b = c.decodeBool(QStringLiteral("b"), true);
        d = c.decodeDouble(QStringLiteral("d"), 0.5);
        s = c.decodeString(QStringLiteral("s"), QStringLiteral("none"));
        data = c.decodeBytes(QStringLiteral("data"));
        list = c.decodeArray(QStringLiteral("list"));
        map = c.decodeDictionary(QStringLiteral("map"));
        nums = c.decodeDoubleArray(QStringLiteral("nums"));
        // Cleared first so an absent or unreadable block leaves column empty; only whole 8-byte
        // doubles are taken, so a 20-byte block gives n = 2 and 16 bytes read, and the vector is
        // sized only after spendBytes(n * 8) returns true.
        column.clear();
        if (auto block = c.dataBlock(QStringLiteral("column"))) {
            const qint64 n = block->size / 8;
            if (c.spendBytes(n * 8)) {
                column.resize(std::size_t(n));
                if (!c.readDataBlock(*block, 0, reinterpret_cast<char*>(column.data()), n * 8))
                    column.clear();
            }
        }
        color = c.decodeColor(QStringLiteral("color"));
        font = c.decodeFont(QStringLiteral("font"));
        image = c.decodeImage(QStringLiteral("image"));
        // Both are decoded as the base class, so a FuzzNode or FuzzLeaf may stand in either place.
        child = c.decodeObject<ArchivableObject>(QStringLiteral("child"));
        kids = c.decodeArrayOfObjects<ArchivableObject>(QStringLiteral("kids"));
        // Asking for a more specific class than the one stored must read as
        // missing, not as a wrongly typed object.
        if (auto leaf = c.decodeObject<FuzzLeaf>(QStringLiteral("child")); leaf && leaf != child)
            c.failWithError(QStringLiteral("the same reference decoded to two objects"));
        (void)c.decodeArrayOfObjects<FuzzLeaf>(QStringLiteral("kids"));
        (void)c.allKeys();
    }

    static std::unique_ptr<ArchivableObject> initWithCoder(KeyedUnarchiver& c)
    {
        auto node = std::make_unique<FuzzNode>();
        node->decodeFields(c);
        return node;
    }
};

// The names must match each class's className(), since those are the names the archiver writes.
inline void registerClasses(KeyedUnarchiver& u)
{
    u.registerClass(QStringLiteral("FuzzNode"), &FuzzNode::initWithCoder);
    u.registerClass(QStringLiteral("FuzzLeaf"), &FuzzLeaf::initWithCoder);
}

// A document-like decode: FuzzNode's keys at the top level and a root object.
struct Decoded {
    bool ok = false;
    QString error;
    // Held by value, filled through decodeFields, so top-level keys land in ordinary FuzzNode
    // fields.
    FuzzNode top;
    std::shared_ptr<ArchivableObject> root;
};

inline Decoded decode(const QByteArray& bytes)
{
    Decoded out;
    KeyedUnarchiver u(bytes);
    registerClasses(u);
    out.top.decodeFields(u);
    out.root = u.decodeObject<ArchivableObject>(QStringLiteral("root"));
    // Read after every decode, so a failure at any step shows in ok and error.
    out.ok = u.ok();
    out.error = u.errorString();
    return out;
}

// Mirrors decode(): top-level fields first, then "root"; ok is optional and, when given, reports
// whether the archiver stayed error-free.
inline QByteArray encode(const Decoded& d, KeyedArchiver::Form form, bool* ok = nullptr)
{
    KeyedArchiver a(form);
    d.top.encodeWithCoder(a);
    a.encodeObject(QStringLiteral("root"), d.root.get());
    if (ok)
        *ok = a.ok();
    return a.encodedData();
}

// --- comparing what two decodes produced --------------------------------------

inline bool sameDouble(double x, double y)
{
    // Plain == would call two NaNs different and 0.0 equal to -0.0; here sameDouble(NaN, NaN) is
    // true and sameDouble(0.0, -0.0) is false.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return x == y && std::signbit(x) == std::signbit(y);
}

// Type ids must match first; lists and maps recurse so nested doubles get the sameDouble rules,
// and any other type falls back to QVariant's ==.
inline bool sameVariant(const QVariant& x, const QVariant& y)
{
    if (x.typeId() != y.typeId())
        return false;
    switch (x.typeId()) {
    case QMetaType::Double:
        return sameDouble(x.toDouble(), y.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList a = x.toList(), b = y.toList();
        if (a.size() != b.size())
            return false;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (!sameVariant(a[k], b[k]))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap a = x.toMap(), b = y.toMap();
        // QVariantMap is a QMap, whose keys() come sorted, so equal key lists mean equal key sets.
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.constBegin(); it != a.constEnd(); ++it)
            if (!sameVariant(it.value(), b.value(it.key())))
                return false;
        return true;
    }
    default:
        return x == y;
    }
}

// Keeps its pairings across calls, so one Comparer must serve exactly one comparison of two trees.
class Comparer {
public:
    bool same(const ArchivableObject* x, const ArchivableObject* y)
    {
        // Null matches only null.
        if (!x || !y)
            return !x && !y;
        // Shared objects must stay shared: the pairing of objects is one to one.
        auto fx = pairs_.find(x);
        // If first tree child and kids[0] are both object A while the second tree has distinct B1
        // and B2, same(A, B1) pairs A with B1 and same(A, B2) then fails here.
        if (fx != pairs_.end())
            return fx->second == y;
        if (reverse_.count(y))
            return false;
        // Recorded before the fields are compared, so a reference cycle back to x ends at the
        // lookup above instead of recursing.
        pairs_.emplace(x, y);
        reverse_.emplace(y, x);
        auto lx = dynamic_cast<const FuzzLeaf*>(x);
        auto ly = dynamic_cast<const FuzzLeaf*>(y);
        // A leaf against anything but a leaf fails.
        if (lx || ly)
            return lx && ly && lx->tag == ly->tag && lx->text == ly->text;
        auto nx = dynamic_cast<const FuzzNode*>(x);
        auto ny = dynamic_cast<const FuzzNode*>(y);
        // Two objects of neither class are both null after the casts and so compare as different.
        return nx && ny && sameNode(*nx, *ny);
    }

    bool sameNode(const FuzzNode& x, const FuzzNode& y)
    {
        if (x.i != y.i || x.l != y.l || x.b != y.b || !sameDouble(x.d, y.d) || x.s != y.s || x.data != y.data)
            return false;
        // Wrapped in QVariant to reuse the recursive comparison.
        if (!sameVariant(QVariant(x.list), QVariant(y.list))
            || !sameVariant(QVariant(x.map), QVariant(y.map)))
            return false;
        // nums and column go through the same element-by-element sameDouble loop.
        for (const auto& [a, b] : {std::pair{&x.nums, &y.nums}, std::pair{&x.column, &y.column}}) {
            if (a->size() != b->size())
                return false;
            for (std::size_t k = 0; k < a->size(); ++k)
                if (!sameDouble((*a)[k], (*b)[k]))
                    return false;
        }
        // Colors compare at 16 bits per channel through rgba64().
        if (x.color.has_value() != y.color.has_value() || (x.color && x.color->rgba64() != y.color->rgba64()))
            return false;
        if (x.font.has_value() != y.font.has_value())
            return false;
        // Fonts compare only by stored name and point size.
        if (x.font
            && (Font::storedName(*x.font) != Font::storedName(*y.font)
                || !sameDouble(x.font->pointSizeF(), y.font->pointSizeF())))
            return false;
        if (x.image.isNull() != y.image.isNull())
            return false;
        // Converting both to one format lets the same pixels stored in different formats compare
        // equal.
        if (!x.image.isNull()
            && x.image.convertToFormat(QImage::Format_RGBA64)
                != y.image.convertToFormat(QImage::Format_RGBA64))
            return false;
        // Children go through same(), extending the pairing built so far.
        if (!same(x.child.get(), y.child.get()) || x.kids.size() != y.kids.size())
            return false;
        for (std::size_t k = 0; k < x.kids.size(); ++k)
            if (!same(x.kids[k].get(), y.kids[k].get()))
                return false;
        return true;
    }

private:
    // Maps each first-tree object to its second-tree partner; reverse_ rejects a second-tree
    // object already taken by another.
    std::map<const ArchivableObject*, const ArchivableObject*> pairs_;
    std::map<const ArchivableObject*, const ArchivableObject*> reverse_;
};

struct Outcome {
    bool decoded = false; // the input was accepted
    // Starts true so a rejected input never reads as a failed round trip.
    bool roundTripped = true; // when accepted: written and read back unchanged
    QString error;
};

// A rejected input returns with the first decode's error; an accepted one is written and read back
// in each form.
inline Outcome run(const QByteArray& bytes)
{
    Outcome out;
    Decoded first = decode(bytes);
    out.decoded = first.ok;
    out.error = first.error;
    if (!first.ok)
        return out;
    // Both forms of the archive give back what was read.
    for (const KeyedArchiver::Form form : {KeyedArchiver::Form::PropertyList, KeyedArchiver::Form::Binary}) {
        bool wrote = false;
        const QByteArray again = encode(first, form, &wrote);
        Decoded second = decode(again);
        // A fresh Comparer per form, so pairings from the first form cannot affect the second.
        Comparer cmp;
        // top is compared before root through the same Comparer, so an object shared between them
        // must stay shared.
        out.roundTripped = wrote && second.ok && cmp.sameNode(first.top, second.top)
            && cmp.same(first.root.get(), second.root.get());
        if (!out.roundTripped) {
            // A failed re-read reports its own error; otherwise the fixed message.
            out.error = second.ok ? QStringLiteral("values changed in a write and read back") : second.error;
            break;
        }
    }
    return out;
}

} // namespace ArchiveFuzzing
