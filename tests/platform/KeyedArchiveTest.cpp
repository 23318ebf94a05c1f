/*
 * Tests keyed archiving from end to end. KeyedArchiver writes values and objects under keys, in
 * XML or binary form, and KeyedUnarchiver reads them back once the fuzzer's classes are registered
 * with it; ArchiveFuzzing::Comparer then checks what came back against what went in. Hand-made XML
 * archives, built from handArchive, ref and classEntry, feed the reader damaged and hostile input
 * under Limits on size, element count and decoded bytes. Further tests cover colours, fonts,
 * images, colours kept in user defaults, and the property-list reader beneath the archive.
 */
#include "platform/BinaryArchive.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

// The fuzzer's classes: every value kind, nested objects, arrays of objects.
#include "../../fuzz/ArchiveFuzzing.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ArchiveFuzzing::FuzzLeaf;
using ArchiveFuzzing::FuzzNode;

namespace {

// Serves both as the value encoded and as the expected result. ColorsFontsAndImagesRoundTrip
// converts the decoded image back to ARGB32 before comparing it with this one.
QImage sampleImage()
{
    // Has an opaque fill, one half-transparent pixel and one fully transparent one, so alpha must
    // survive the trip exactly.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 255));
    image.setPixelColor(1, 0, QColor(200, 100, 50, 128));
    image.setPixelColor(2, 1, QColor(0, 0, 0, 0));
    return image;
}

// A node holding every kind of value, with the awkward cases: extreme
// numbers, text XML cannot hold as is, keys that look like the archive's own.
std::shared_ptr<FuzzNode> fullNode(const std::shared_ptr<FuzzLeaf>& leaf)
{
    auto node = std::make_shared<FuzzNode>();
    // Puts the int and qint64 fields at the very ends of their ranges.
    node->i = std::numeric_limits<int>::min();
    node->l = std::numeric_limits<qint64>::max();
    node->b = true;
    // Negative zero compares equal to 0.0, so only a sign-bit check can see it lost;
    // EveryValueKindRoundTrips makes that check with std::signbit.
    node->d = -0.0;
    // Holds control characters, the CDATA terminator "]]>", the archive's own "$null" marker, a
    // lone surrogate (0xD800) and a character outside the basic plane.
    node->s = QStringLiteral("tab\t cr\r lf\n <&> ]]> $null ") + QChar(0x1) + QChar(0xD800)
        + QStringLiteral(" \U0001F600");
    // The explicit length of 4 keeps the leading zero byte. Built from the C string alone, the
    // array would end at that NUL and be empty.
    node->data = QByteArray("\0\1\2\xff", 4);
    // Holds a null QVariant, each scalar kind, NaN, the text "$null", and a nested list and map,
    // so the list encoder meets every case it supports.
    node->list = {QVariant(),
                  true,
                  42,
                  qlonglong(1) << 40,
                  1.5,
                  std::nan(""),
                  QStringLiteral("$null"),
                  QByteArray("b"),
                  QVariantList{1, QStringLiteral("x")},
                  QVariantMap{{QStringLiteral("k"), 2}}};
    // One key copies the archive's own "$class" key and another contains control character 0x2;
    // both must come back as plain map keys.
    node->map = {{QStringLiteral("a"), 1},
                 {QStringLiteral("$class"), QStringLiteral("two")},
                 {QStringLiteral("c") + QChar(0x2), QVariantList{}}};
    // Adds both infinities, the smallest subnormal and 0.1, which has no exact binary form, so any
    // rounding on the way would show.
    node->nums
        = {1,        -2.5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
           4.9e-324, 0.1};
    node->color = Color::rgb(0.25, 0.5, 0.75, 0.4);
    node->font = Font::withName(QStringLiteral("DejaVu Sans"), 13.5);
    node->image = sampleImage();
    // The same leaf is also kids[1], so it is reached twice and must decode to one shared object.
    node->child = leaf;
    auto inner = std::make_shared<FuzzNode>();
    inner->s = QStringLiteral("inner");
    // The trailing nullptr is dropped when read back, which is why the tests pop it from their
    // expected copy.
    node->kids = {inner, leaf, nullptr};
    return node;
}

// --- hand-made archives ---------------------------------------------------------

QString ref(qint64 n)
{
    // Builds the CF$UID dictionary that points at an entry of $objects by its index.
    return QStringLiteral("<dict><key>CF$UID</key><integer>%1</integer></dict>").arg(n);
}

QString classEntry(const QString& name)
{
    // Builds the class entry that an object's $class reference points at.
    return QStringLiteral("<dict><key>$classname</key><string>%1</string></dict>").arg(name);
}

// $objects gets "$null" first, then the given entries (so the first given
// entry has index 1).
QByteArray handArchive(const QString& top, const QStringList& objects, const QString& version = "100000")
{
    // arg(version, top) puts the version in %1 and the top-level keys in %2; the default "100000"
    // is the version that valid cases use.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>$archiver</key><string>Test</string>"
                                 "<key>$version</key><integer>%1</integer>"
                                 "<key>$top</key><dict>%2</dict>"
                                 "<key>$objects</key><array><string>$null</string>")
                      .arg(version, top);
    // Entries are appended in order after "$null", so entry k of the list ends up at index k + 1.
    for (const QString& o : objects)
        xml += o;
    xml += QStringLiteral("</array></dict></plist>");
    return xml.toUtf8();
}

QByteArray validArchive()
{
    // Encodes the full node twice, once as top-level keys and once under "root". This gives a
    // realistic archive to cut short or to put under tight limits.
    auto node = fullNode(std::make_shared<FuzzLeaf>());
    KeyedArchiver a;
    node->encodeWithCoder(a);
    a.encodeObject(QStringLiteral("root"), node.get());
    return a.encodedData();
}

} // namespace

// --- writing and reading back ------------------------------------------------------

// The binary form keeps every value as the XML form does, with columns of
// numbers beside the property list: stored once however often they are
// named, read back bit for bit. A header or a block that points outside the
// file is damage.
TEST(KeyedArchive, TheBinaryFormKeepsEveryValueWithItsColumnsBesideTheList)
{
    auto node = fullNode(std::make_shared<FuzzLeaf>());
    // These five column values (negative zero, NaN and extremes) go to the binary blocks and must
    // come back bit for bit, which Comparer checks.
    node->column = {1, -0.0, std::nan(""), 1e308, -4.9e-324};
    KeyedArchiver a(KeyedArchiver::Form::Binary);
    node->encodeWithCoder(a);
    a.encodeObject(QStringLiteral("root"), node.get());
    // Names the node's column data a second time, under "again". The block length then equals one
    // column, 5 × 8 = 40 bytes, which shows the data is stored only once.
    a.encodeDoubles(QStringLiteral("again"), node->column.data(), node->column.size());
    ASSERT_TRUE(a.ok());
    const QByteArray bytes = a.encodedData();
    ASSERT_TRUE(BinaryArchive::isBinary(bytes.constData(), bytes.size()));
    // layoutOf reads the header's offsets and lengths of the list and the blocks; an empty result
    // would mean the header is unusable.
    const auto layout = BinaryArchive::layoutOf(bytes.constData(), bytes.size(), bytes.size(), nullptr);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->blocksLength, qint64(node->column.size() * 8)); // one block for three keys
    // Block data must begin on a blockAlignment boundary.
    EXPECT_EQ(layout->blocksOffset % BinaryArchive::blockAlignment, 0);

    KeyedUnarchiver u(bytes);
    ArchiveFuzzing::registerClasses(u);
    FuzzNode top;
    top.decodeFields(u);
    auto root = u.decodeObject<FuzzNode>(QStringLiteral("root"));
    ASSERT_TRUE(u.ok()) << u.errorString().toStdString();
    FuzzNode expected = *node;
    expected.kids.pop_back();
    ArchiveFuzzing::Comparer cmp;
    EXPECT_TRUE(cmp.sameNode(expected, top));
    EXPECT_TRUE(cmp.same(&expected, root.get()));
    // A block reads as the bytes the XML form would hold.
    EXPECT_EQ(u.decodeBytes(QStringLiteral("again")).size(), qint64(node->column.size() * 8));

    // Re-encodes a header from the parsed layout with one field changed and puts it in place of
    // the first headerBytes bytes. Only the header then lies; the body is unchanged.
    auto withHeader = [&bytes](const std::function<void(BinaryArchive::Layout&)>& change) {
        BinaryArchive::Layout l
            = *BinaryArchive::layoutOf(bytes.constData(), bytes.size(), bytes.size(), nullptr);
        change(l);
        return BinaryArchive::header(l) + bytes.mid(BinaryArchive::headerBytes);
    };
    QByteArray unknownFormat = bytes;
    // Sets header byte 8 to 2, which the case below names an unknown format.
    unknownFormat[8] = 2;
    QByteArray blockOutside = bytes;
    // The length 40 is the 5-value column's 8 bytes each; raising it to 48 makes one block reach
    // past the block region while the header stays valid.
    blockOutside.replace("<key>length</key>\n\t\t\t<integer>40</integer>",
                         "<key>length</key>\n\t\t\t<integer>48</integer>");
    // Checks that the replacement found its text; otherwise this case would feed the reader the
    // valid archive and test nothing.
    ASSERT_NE(blockOutside, bytes);
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"header cut short", bytes.left(30)},
        {"unknown format", unknownFormat},
        {"list past the end", withHeader([](BinaryArchive::Layout& l) { l.listLength += 1 << 20; })},
        {"blocks past the end", withHeader([](BinaryArchive::Layout& l) { l.blocksLength += 8; })},
        {"offset that overflows",
         withHeader([](BinaryArchive::Layout& l) { l.blocksOffset = qint64(1) << 62; })},
        {"file cut inside the blocks", bytes.left(bytes.size() - 8)},
        {"a block longer than the blocks", blockOutside},
        {"a block in an XML archive",
         [&] {
             // Takes only the property list: it still names a block but has no binary header or
             // blocks behind it, so reading the column must fail.
             const auto l = BinaryArchive::layoutOf(bytes.constData(), bytes.size(), bytes.size(), nullptr);
             return bytes.mid(l->listOffset, l->listLength);
         }()},
    };
    // Every damaged form must fail and must leave the column empty rather than partly filled.
    for (const auto& d : damaged) {
        KeyedUnarchiver v(d.bytes);
        ArchiveFuzzing::registerClasses(v);
        FuzzNode back;
        back.decodeFields(v);
        EXPECT_FALSE(v.ok()) << d.what;
        EXPECT_TRUE(back.column.empty()) << d.what;
    }
}

TEST(KeyedArchive, EveryValueKindRoundTrips)
{
    auto leaf = std::make_shared<FuzzLeaf>();
    leaf->tag = -3;
    leaf->text = QStringLiteral("leaf");
    auto node = fullNode(leaf);

    KeyedArchiver a;
    node->encodeWithCoder(a); // keys at the top level, as a document has them
    a.encodeObject(QStringLiteral("root"), node.get()); // and the same node as an object
    // A top-level key spelled like the archive's own "$class" must stay an ordinary key: it reads
    // back as 9 and appears in allKeys.
    a.encodeInt(QStringLiteral("$class"), 9); // a key that looks like the archive's own
    ASSERT_TRUE(a.ok()) << a.errorString().toStdString();
    const QByteArray bytes = a.encodedData();

    KeyedUnarchiver u(bytes);
    ArchiveFuzzing::registerClasses(u);
    FuzzNode top;
    top.decodeFields(u);
    auto root = u.decodeObject<FuzzNode>(QStringLiteral("root"));
    EXPECT_EQ(u.decodeInt(QStringLiteral("$class")), 9);
    EXPECT_TRUE(u.allKeys().contains(QStringLiteral("$class")));
    ASSERT_TRUE(u.ok()) << u.errorString().toStdString();
    ASSERT_TRUE(root);

    // Null elements of an object array are left out when read back.
    FuzzNode expected = *node;
    expected.kids.pop_back();
    ArchiveFuzzing::Comparer cmp;
    EXPECT_TRUE(cmp.sameNode(expected, top));
    EXPECT_TRUE(cmp.same(&expected, root.get()));
    // Needed because -0.0 == 0.0 would pass the comparison even if the sign were lost.
    EXPECT_TRUE(std::signbit(top.d));
    // Compares the string exactly, since it holds a lone surrogate and control characters that XML
    // cannot carry as they are.
    EXPECT_EQ(top.s, node->s);
}

TEST(KeyedArchive, SharedObjectsAndStringsAreStoredOnceAndDecodeToOne)
{
    auto leaf = std::make_shared<FuzzLeaf>();
    leaf->text = QStringLiteral("only-once");
    leaf->tag = 4242;
    FuzzNode node;
    node.child = leaf;
    // The leaf is reached three times from the node and once more under "again". Counting
    // <integer>4242</integer> proves it is written as a single record.
    node.kids = {leaf, leaf};
    node.s = QStringLiteral("only-once");

    KeyedArchiver a;
    a.encodeObject(QStringLiteral("root"), node);
    a.encodeObject(QStringLiteral("again"), leaf.get());
    const QByteArray bytes = a.encodedData();
    // node.s and leaf.text hold the same text, and it appears in the archive once.
    EXPECT_EQ(bytes.count("<string>only-once</string>"), 1);
    EXPECT_EQ(bytes.count("<integer>4242</integer>"), 1); // one record of the leaf

    KeyedUnarchiver u(bytes);
    ArchiveFuzzing::registerClasses(u);
    auto root = u.decodeObject<FuzzNode>(QStringLiteral("root"));
    auto again = u.decodeObject<FuzzLeaf>(QStringLiteral("again"));
    ASSERT_TRUE(u.ok());
    ASSERT_TRUE(root && again);
    ASSERT_EQ(root->kids.size(), 2u);
    // Every reference to the leaf decodes to the same pointer, so sharing survives the round trip.
    EXPECT_EQ(root->child.get(), again.get());
    EXPECT_EQ(root->kids[0].get(), again.get());
    EXPECT_EQ(root->kids[1].get(), again.get());
}

TEST(KeyedArchive, ObjectThatContainsItselfIsReportedByTheWriter)
{
    auto node = std::make_shared<FuzzNode>();
    // The node lists itself among its kids, and the writer must report the cycle through ok().
    node->kids = {node};
    KeyedArchiver a;
    a.encodeObject(QStringLiteral("root"), node.get());
    EXPECT_FALSE(a.ok());
    node->kids.clear(); // break the cycle for the shared_ptr

    // The data the writer still produced decodes cleanly, with kids empty: the self-reference was
    // left out rather than written.
    KeyedUnarchiver u(a.encodedData());
    ArchiveFuzzing::registerClasses(u);
    auto back = u.decodeObject<FuzzNode>(QStringLiteral("root"));
    ASSERT_TRUE(u.ok());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->kids.empty());
}

// --- missing keys and wrong types ------------------------------------------------------

TEST(KeyedArchive, MissingKeysAndWrongTypesGiveDefaults)
{
    auto leaf = std::make_shared<FuzzLeaf>();
    auto node = std::make_shared<FuzzNode>();
    KeyedArchiver a;
    a.encodeInt(QStringLiteral("int"), 5);
    a.encodeInt64(QStringLiteral("big"), qint64(1) << 40);
    a.encodeDouble(QStringLiteral("real"), 2.5);
    a.encodeBool(QStringLiteral("flag"), true);
    a.encodeString(QStringLiteral("text"), QStringLiteral("hello"));
    a.encodeBytes(QStringLiteral("bytes"), QByteArray("xyz"));
    a.encodeObject(QStringLiteral("leaf"), leaf.get());
    // A null object is still a stored value: containsValueForKey is true for it, though no object
    // decodes from it.
    a.encodeObject(QStringLiteral("nullobj"), nullptr);
    // Mixes a FuzzNode and a FuzzLeaf. Reading it as ArchivableObject accepts it, while reading it
    // as FuzzLeaf yields nothing.
    a.encodeArrayOfObjects(QStringLiteral("mixed"),
                           std::vector<std::shared_ptr<ArchivableObject>>{node, leaf});
    a.encodeArray(QStringLiteral("list"), {1, QStringLiteral("a")});
    a.encodeDoubleArray(QStringLiteral("nums"), {1, 2});
    a.encodeColor(QStringLiteral("color"), Qt::red);

    KeyedUnarchiver u(a.encodedData());
    ArchiveFuzzing::registerClasses(u);
    // Twelve keys, one per stored kind plus "missing", which was never written.
    const QString k[] = {QStringLiteral("int"),  QStringLiteral("big"),   QStringLiteral("real"),
                         QStringLiteral("flag"), QStringLiteral("text"),  QStringLiteral("bytes"),
                         QStringLiteral("leaf"), QStringLiteral("mixed"), QStringLiteral("list"),
                         QStringLiteral("nums"), QStringLiteral("color"), QStringLiteral("missing")};
    // Which keys each reader accepts; every other key must give the default.
    struct Reader {
        const char* name;
        std::function<bool(KeyedUnarchiver&, const QString&)> readsDefault;
        QStringList accepts;
    };
    // The accepts lists show which widenings a reader allows: int64 reads an int, and double reads
    // int, int64 and real, but no reader narrows. "node" accepts no key, because "leaf" holds a
    // FuzzLeaf.
    const std::vector<Reader> readers = {
        {"int", [](auto& c, auto& key) { return c.decodeInt(key, -7) == -7; }, {"int"}},
        {"int64", [](auto& c, auto& key) { return c.decodeInt64(key, -7) == -7; }, {"int", "big"}},
        {"double", [](auto& c, auto& key) { return c.decodeDouble(key, -7) == -7; }, {"int", "big", "real"}},
        {"bool",
         [](auto& c, auto& key) { return !c.decodeBool(key, false) && c.decodeBool(key, true); },
         {"flag"}},
        {"string", [](auto& c, auto& key) { return c.decodeString(key, "d") == "d"; }, {"text"}},
        {"bytes", [](auto& c, auto& key) { return c.decodeBytes(key, "d") == "d"; }, {"bytes"}},
        {"object",
         [](auto& c, auto& key) { return !c.template decodeObject<ArchivableObject>(key); },
         {"leaf"}},
        {"node", [](auto& c, auto& key) { return !c.template decodeObject<FuzzNode>(key); }, {}},
        {"objects",
         [](auto& c, auto& key) { return c.template decodeArrayOfObjects<ArchivableObject>(key).empty(); },
         {"mixed"}},
        {"leaves",
         [](auto& c, auto& key) { return c.template decodeArrayOfObjects<FuzzLeaf>(key).empty(); },
         {}},
        {"array", [](auto& c, auto& key) { return c.decodeArray(key).isEmpty(); }, {"list", "nums"}},
        {"doubles", [](auto& c, auto& key) { return c.decodeDoubleArray(key).empty(); }, {"nums"}},
        {"dictionary", [](auto& c, auto& key) { return c.decodeDictionary(key).isEmpty(); }, {}},
        {"color", [](auto& c, auto& key) { return !c.decodeColor(key); }, {"color"}},
        {"font", [](auto& c, auto& key) { return !c.decodeFont(key); }, {}},
        {"image", [](auto& c, auto& key) { return c.decodeImage(key).isNull(); }, {}},
    };
    // Tries each of the 16 readers on each of the 12 keys; every key a reader does not accept must
    // give that reader's default.
    for (const Reader& r : readers)
        for (const QString& key : k)
            EXPECT_EQ(r.readsDefault(u, key), !r.accepts.contains(key))
                << r.name << " of " << key.toStdString();

    // An int read as a double widens exactly, so 5 becomes 5.0.
    EXPECT_EQ(u.decodeDouble(QStringLiteral("int")), 5.0);
    EXPECT_TRUE(u.containsValueForKey(QStringLiteral("nullobj")));
    EXPECT_FALSE(u.containsValueForKey(QStringLiteral("missing")));
    EXPECT_TRUE(u.ok()) << "wrong types are no damage: " << u.errorString().toStdString();
}

// --- damaged and hostile input ------------------------------------------------------

TEST(KeyedArchive, DamagedOrHostileArchivesAreRejected)
{
    const QByteArray valid = validArchive();
    const QString node = QStringLiteral("<dict><key>$class</key>%1<key>child</key>%2</dict>");
    QStringList chain; // object n's child is object n + 1, 100 deep
    for (int n = 1; n <= 100; ++n)
        chain << node.arg(ref(101), ref(n < 100 ? n + 1 : 0));
    chain << classEntry("FuzzNode");
    // Four levels of arrays, each element of one pointing at the next level:
    // a few hundred bytes that describe 64^4 numbers.
    QStringList bomb;
    // Level L sits at index L + 1 and its 64 elements all point at the next level; the last level
    // points at index 6, the integer. Index 5 is the VexaArray class, so 64^4 = 16,777,216
    // elements share four small records.
    for (int level = 0; level < 4; ++level) {
        QString items;
        for (int i = 0; i < 64; ++i)
            items += ref(level < 3 ? level + 2 : 6);
        bomb << QStringLiteral("<dict><key>$class</key>%1<key>objects</key><array>%2</array></dict>")
                    .arg(ref(5), items);
    }
    bomb << classEntry("VexaArray") << "<integer>1</integer>";
    QString deep;
    // 200 nested arrays go past the reader's nesting limit.
    for (int n = 0; n < 200; ++n)
        deep += "<array>";
    for (int n = 0; n < 200; ++n)
        deep += "</array>";
    QByteArray junk;
    // Covers every one of the 256 byte values.
    for (int c = 0; c < 256; ++c)
        junk += char(c);

    // Caps input at 200 bytes for the "larger than allowed" case; the other limit allows only 50
    // elements.
    KeyedUnarchiver::Limits tight;
    tight.maxInputBytes = 200;
    KeyedUnarchiver::Limits fewElements;
    fewElements.maxElements = 50;

    struct Case {
        const char* name;
        QByteArray bytes;
        KeyedUnarchiver::Limits limits = {};
    };
    const Case cases[] = {
        {"empty input", QByteArray()},
        {"plain text", "hello, world"},
        {"binary junk", junk},
        {"truncated", valid.left(valid.size() / 2)},
        {"property list that is no archive", "<plist version=\"1.0\"><dict/></plist>"},
        {"unknown archive version", handArchive("", {}, "99")},
        {"encoding other than UTF-8",
         handArchive("<key>s</key>" + ref(1), {"<string>x</string>"}).replace("UTF-8", "UTF-7")},
        {"reference out of range", handArchive("<key>root</key>" + ref(99), {})},
        {"negative reference", handArchive("<key>root</key>" + ref(-1), {})},
        {"object that is its own child",
         handArchive("<key>root</key>" + ref(1), {node.arg(ref(2), ref(1)), classEntry("FuzzNode")})},
        {"two objects in a cycle",
         handArchive("<key>root</key>" + ref(1),
                     {node.arg(ref(2), ref(3)), classEntry("FuzzNode"), node.arg(ref(2), ref(1))})},
        {"unknown class",
         handArchive("<key>root</key>" + ref(1), {node.arg(ref(2), ref(0)), classEntry("Evil")})},
        {"class reference to $null", handArchive("<key>root</key>" + ref(1), {node.arg(ref(0), ref(0))})},
        {"class entry that is a string",
         handArchive("<key>root</key>" + ref(1), {node.arg(ref(2), ref(0)), "<string>FuzzNode</string>"})},
        {"damaged base64", handArchive("<key>data</key>" + ref(1), {"<data>!!not base64!!</data>"})},
        {"integer too large", handArchive("<key>i</key><integer>99999999999999999999</integer>", {})},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><string>&b;</string></plist>"},
        {"nesting deeper than the reader allows", handArchive("<key>x</key>" + deep, {})},
        {"object chain deeper than the decoder allows", handArchive("<key>root</key>" + ref(1), chain)},
        {"shared arrays describing 16 million elements", handArchive("<key>list</key>" + ref(1), bomb)},
        {"more elements than allowed", valid, fewElements},
        {"larger than allowed", valid, tight},
    };
    // Every case runs the full decode path, both decodeFields and decodeObject, even after the
    // first error, so reads made after a failure are exercised too.
    for (const Case& c : cases) {
        KeyedUnarchiver u(c.bytes, c.limits);
        ArchiveFuzzing::registerClasses(u);
        FuzzNode top;
        top.decodeFields(u);
        auto root = u.decodeObject<ArchivableObject>(QStringLiteral("root"));
        EXPECT_FALSE(u.ok()) << c.name;
        EXPECT_FALSE(u.errorString().isEmpty()) << c.name;
        // After an error every read gives its default.
        EXPECT_FALSE(root) << c.name;
        // Once failed, the reader returns the caller's default; 42 stands for any default passed
        // in.
        EXPECT_EQ(u.decodeInt(QStringLiteral("i"), 42), 42) << c.name;
    }
}

// A text stored once and named under many keys is made anew for every key
// that is read: past a budget in bytes proportional to the archive's size
// the archive fails, whatever the count of elements.
TEST(KeyedArchive, DecodedBytesStayWithinABudgetProportionalToTheInput)
{
    KeyedArchiver a;
    const QString text(4096, QChar(0x01)); // a control character: stored as UTF-16 data
    // The same text goes under 100 keys. It is stored once, so the archive stays small while each
    // read builds a new 8192-byte UTF-16 string.
    for (int i = 0; i < 100; ++i)
        a.encodeString(QStringLiteral("k%1").arg(i), text);
    const QByteArray bytes = a.encodedData();
    ASSERT_LT(bytes.size(), 24 * 1024);

    // A budget of four bytes per byte of input: some 80 kB, ten texts.
    KeyedUnarchiver::Limits limits;
    // With 4096 characters of two bytes each, a budget of some 80 kB lets about ten reads through;
    // the test allows anything from 1 to 19.
    limits.minDecodedBytes = 64 * 1024;
    limits.decodedBytesPerInputByte = 4;
    KeyedUnarchiver u(bytes, limits);
    int read = 0;
    // Stops at the first failure, so read counts the texts decoded before the budget ran out.
    for (int i = 0; i < 100 && u.ok(); ++i)
        read += u.decodeString(QStringLiteral("k%1").arg(i)) == text ? 1 : 0;
    EXPECT_FALSE(u.ok());
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 20);
    EXPECT_FALSE(u.errorString().isEmpty());

    // Factories report what they make themselves; what they made of one value
    // is kept for the next record that names it.
    KeyedUnarchiver v(bytes, limits);
    // spendBytes charges bytes made outside the reader and stays true while within budget.
    EXPECT_TRUE(v.spendBytes(1000));
    // madeFrom returns a slot keyed by a data pointer and a second value. The slot starts empty,
    // keeps what is stored in it for the same key, and is separate for a different second value.
    std::shared_ptr<void>& slot = v.madeFrom(bytes.constData(), 0);
    EXPECT_FALSE(slot);
    slot = std::make_shared<int>(5);
    EXPECT_EQ(v.madeFrom(bytes.constData(), 0), slot);
    EXPECT_FALSE(v.madeFrom(bytes.constData(), 1));
    // A negative amount is refused and marks the whole unarchiver failed; from then on even
    // spendBytes(1) fails.
    EXPECT_FALSE(v.spendBytes(-1));
    EXPECT_FALSE(v.ok());
    EXPECT_FALSE(v.spendBytes(1));
}

TEST(KeyedArchive, EveryInputTheFuzzerFlaggedIsHandled)
{
    // VEXA_FIXTURES is a path given at build time; the folder holds the inputs kept from fuzzing.
    const QDir dir(QStringLiteral(VEXA_FIXTURES "/archive"));
    const QStringList files = dir.entryList(QDir::Files);
    // Fails when the fixtures are missing, so the loop cannot pass by finding nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        const ArchiveFuzzing::Outcome outcome = ArchiveFuzzing::run(bytes);
        // The fuzzer's promise: any input that decodes must also round-trip.
        EXPECT_TRUE(!outcome.decoded || outcome.roundTripped)
            << name.toStdString() << ": " << outcome.error.toStdString();
        // The same promise one level down: a property list that reads must
        // read back unchanged from what the writer makes of it.
        if (auto first = PropertyList::read(bytes).first) {
            auto second = PropertyList::read(PropertyList::write(*first)).first;
            EXPECT_TRUE(second && PropertyList::equal(*first, *second)) << name.toStdString();
        }
    }
}

// --- colours, fonts, images --------------------------------------------------------------

TEST(KeyedArchive, ColorsFontsAndImagesRoundTrip)
{
    // Includes a fully transparent colour, so alpha 0 must not read back as a missing colour.
    const QColor colors[]
        = {Color::black(), Color::rgb(1, 0.5, 0, 1), Color::rgb(0.2, 0.4, 0.6, 0.0), Color::darkGray()};
    const QFont installed = *Font::withName(QStringLiteral("DejaVu Sans-Bold"), 9.5);
    QFont absent;
    // A family that is not installed; Font::storedName keeps its name anyway.
    absent.setFamilies({QStringLiteral("NoSuchFace-Italic")});
    absent.setPointSizeF(11);

    KeyedArchiver a;
    for (int i = 0; i < 4; ++i)
        a.encodeColor(QStringLiteral("c%1").arg(i), colors[i]);
    // An invalid QColor is written, but it reads back as no colour.
    a.encodeColor(QStringLiteral("invalid"), QColor());
    a.encodeFont(QStringLiteral("installed"), installed);
    a.encodeFont(QStringLiteral("absent"), absent);
    a.encodeImage(QStringLiteral("image"), sampleImage());
    a.encodeImage(QStringLiteral("noimage"), QImage());
    ASSERT_TRUE(a.ok());

    KeyedUnarchiver u(a.encodedData());
    for (int i = 0; i < 4; ++i) {
        auto c = u.decodeColor(QStringLiteral("c%1").arg(i));
        ASSERT_TRUE(c) << i;
        // Compares at 16 bits per channel, so any loss of precision in the stored components would
        // show.
        EXPECT_EQ(c->rgba64(), colors[i].rgba64()) << i;
    }
    EXPECT_FALSE(u.decodeColor(QStringLiteral("invalid")));

    auto f = u.decodeFont(QStringLiteral("installed"));
    ASSERT_TRUE(f);
    EXPECT_EQ(Font::storedName(*f), QStringLiteral("DejaVu Sans-Bold"));
    EXPECT_EQ(f->pointSizeF(), 9.5);
    auto g = u.decodeFont(QStringLiteral("absent"));
    ASSERT_TRUE(g);
    EXPECT_EQ(Font::storedName(*g), QStringLiteral("NoSuchFace-Italic")); // kept for the next save
    EXPECT_EQ(g->pointSizeF(), 11.0);

    // The decoder may return another pixel format, so the image is converted before comparing.
    EXPECT_EQ(u.decodeImage(QStringLiteral("image")).convertToFormat(QImage::Format_ARGB32), sampleImage());
    EXPECT_TRUE(u.decodeImage(QStringLiteral("noimage")).isNull());
    EXPECT_TRUE(u.ok());
}

TEST(KeyedArchive, BrokenColourFontOrImageRecordsReadAsMissing)
{
    // Holds a colour record with only "r", a font with size -4, and an image whose data the image
    // reader does not accept. Objects 1, 3 and 5 point at their classes in 2, 4 and 6, and the
    // font name and image data sit at 7 and 8.
    const QByteArray bytes = handArchive(
        "<key>c</key>" + ref(1) + "<key>f</key>" + ref(3) + "<key>i</key>" + ref(5),
        {QStringLiteral("<dict><key>$class</key>%1<key>r</key><real>1</real></dict>").arg(ref(2)),
         classEntry("VexaColor"),
         QStringLiteral("<dict><key>$class</key>%1<key>name</key>%2<key>size</key><real>-4</real></dict>")
             .arg(ref(4), ref(7)),
         classEntry("VexaFont"),
         QStringLiteral("<dict><key>$class</key>%1<key>png</key>%2</dict>").arg(ref(6), ref(8)),
         classEntry("VexaImage"), "<string>DejaVu Sans</string>", "<data>bm90IGEgcG5n</data>"});
    KeyedUnarchiver u(bytes);
    EXPECT_FALSE(u.decodeColor("c"));
    EXPECT_FALSE(u.decodeFont("f"));
    EXPECT_TRUE(u.decodeImage("i").isNull());
    // Broken records of these kinds read as missing, not as damage, so the reader stays ok.
    EXPECT_TRUE(u.ok());
}

TEST(KeyedArchive, UserDefaultsColourIsAKeyedArchive)
{
    // The standard defaults are shared and persistent, so the test removes its key when done.
    UserDefaults& defaults = UserDefaults::standard();
    const QColor c = Color::rgb(0.1, 0.2, 0.3, 0.5);
    defaults.setColor(QStringLiteral("TestColor"), c);
    const QByteArray stored = defaults.dataForKey(QStringLiteral("TestColor"));
    // The stored data is a keyed archive naming the VexaColor class, not a plain colour string.
    EXPECT_TRUE(stored.contains("<string>VexaColor</string>"));
    auto back = defaults.colorForKey(QStringLiteral("TestColor"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba64(), c.rgba64());

    // Plain bytes under the same key are no archive, so reading them gives no colour.
    defaults.setValue(QStringLiteral("TestColor"), QByteArray("rgba 1 0 0 1"));
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("TestColor")));
    EXPECT_FALSE(Color::colorFromArchivedData(validArchive())); // an archive, but no colour at "root"
    defaults.removeObjectForKey(QStringLiteral("TestColor"));
}

// --- the property-list reader --------------------------------------------------------

TEST(PropertyList, ReaderTakesOrdinaryXmlVariations)
{
    // Covers a DOCTYPE, a comment, CDATA, the entities &amp; and &#13;, base64 split over several
    // lines, and an integer padded with spaces.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Test//DTD PLIST 1.0//EN\" \"plist.dtd\">\n"
                           "<!-- a comment -->\n<plist version=\"1.0\"><dict>\n"
                           "  <key>s</key><string><![CDATA[<raw>]]> &amp; a&#13;b</string>\n"
                           "  <key>d</key><data>\n  AAEC\n  /w==\n</data>\n"
                           "  <key>n</key><integer> -12 </integer><key>r</key><real>1e-2</real>\n"
                           "  <key>e</key><array/><key>t</key><true/>\n"
                           "</dict></plist>\n";
    auto [v, read] = PropertyList::read(xml);
    ASSERT_TRUE(v) << read.message().toStdString();
    const PropertyList::Dict* d = v->asDict();
    ASSERT_TRUE(d);
    // CDATA stays verbatim and &#13; becomes a carriage return.
    EXPECT_EQ(*d->find("s")->asString(), QStringLiteral("<raw> & a\rb"));
    EXPECT_EQ(*d->find("d")->asData(), QByteArray("\0\1\2\xff", 4));
    EXPECT_EQ(d->find("n")->asInteger(), -12);
    EXPECT_EQ(d->find("r")->asReal(), 0.01);
    EXPECT_TRUE(d->find("e")->asArray()->empty());
    EXPECT_EQ(d->find("t")->asBool(), true);

    // Writing the parsed value and reading it again must give an equal value.
    auto [again, readAgain] = PropertyList::read(PropertyList::write(*v));
    ASSERT_TRUE(again) << readAgain.message().toStdString();
    EXPECT_TRUE(PropertyList::equal(*v, *again));
}
