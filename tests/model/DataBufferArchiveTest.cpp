/*
 * Tests how DataBuffer writes itself to a keyed archive and reads itself back: full round trips,
 * upgrades of older record versions, and refusal of damaged or forged archives. The Record type
 * and decodeRecord build a record holding exactly the keys a test writes, so the decoder's
 * handling of each key can be checked alone. archivedBuffers and buffersFromArchive exercise the
 * public list path, whose result pairs an optional list of buffers with a reason for refusal.
 * Later tests check duplicate listings, shared data blocks, and ranges computed from finite values
 * in either byte order.
 */
#include "model/DataBuffer.h"

#include "platform/KeyedUnarchiver.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A hand-made buffer record, as older writers produced them.
struct Record : ArchivableObject {
    // Called from encodeWithCoder, so each test decides exactly which keys the record holds;
    // className gives the real buffer class name, so the unarchiver decodes the record as a
    // DataBuffer.
    std::function<void(KeyedArchiver&)> write;
    QString className() const override { return DataBuffer::archiveClassName(); }
    void encodeWithCoder(KeyedArchiver& c) const override { write(c); }
};

// The class is registered on a fresh unarchiver before decoding so that "root" can be read as a
// DataBuffer. EXPECT_TRUE reports a decode error without stopping, and the decoded value is moved
// into a heap object, so callers get null when nothing was decoded and can ASSERT on that.
std::unique_ptr<DataBuffer> decodeOne(const QByteArray& data)
{
    KeyedUnarchiver c(data);
    DataBuffer::registerArchiveClass(c);
    auto b = c.decodeObject<DataBuffer>("root");
    EXPECT_TRUE(c.ok()) << c.errorString().toStdString();
    return b ? std::make_unique<DataBuffer>(std::move(*b)) : nullptr;
}

// Archives the writer's keys as the root object and decodes them again, so the test sees what the
// decoder makes of exactly those keys and nothing more.
std::unique_ptr<DataBuffer> decodeRecord(std::function<void(KeyedArchiver&)> write)
{
    Record r;
    r.write = std::move(write);
    KeyedArchiver a;
    a.encodeObject("root", r);
    return decodeOne(a.encodedData());
}

// Copies each double's bit pattern into a 64-bit integer and stores it in the chosen byte order,
// giving raw column bytes; e.g. block({1.5, -2}, true) is 16 bytes, each value with its most
// significant byte first.
QByteArray block(std::initializer_list<double> values, bool bigEndian)
{
    QByteArray out;
    for (double v : values) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        if (bigEndian)
            qToBigEndian(bits, b);
        else
            qToLittleEndian(bits, b);
        out.append(b, 8);
    }
    return out;
}

class DataBufferArchiveTest : public ::testing::Test { };

TEST_F(DataBufferArchiveTest, RoundTripKeepsEveryStoredField)
{
    // Every stored field gets a value unlike its default, so a field that the encoder or decoder
    // drops shows up as a mismatch below.
    DataBuffer b;
    // The smallest denormal and, below, a NaN check that numbers pass through the archive exactly
    // and not by way of text.
    const double tiny = std::numeric_limits<double>::denorm_min();
    b.addDoubleValueError(0.1, -2.5e300, tiny, 3);
    b.addDoubleValueError(std::numeric_limits<double>::quiet_NaN(), 7, 0.5, -0.25);
    b.source = "run 7.dat";
    b.comment = "Import, smooth(3)";
    b.dynsize = "y*0.1";
    b.show = 0;
    b.belongx = 2;
    b.belongy = 1;
    b.style.color = QColor(10, 20, 30);
    b.style.fillcolor = QColor(40, 50, 60, 128);
    b.style.barcolor = QColor(1, 2, 3);
    b.style.stickcolor = QColor(4, 5, 6);
    b.style.errorcolor = QColor(7, 8, 9);
    b.style.linewidth = 1.25;
    b.style.dash = 4;
    b.style.symbol = 11;
    b.style.dashwidth = 3;
    b.style.symbolsize = 6.5;
    b.style.sticksize = 33;
    b.style.stickabs = b.style.symfill = 1;
    b.style.plotlines = 0;
    b.style.plotsymbols = b.style.plotybars = b.style.plotxbars = b.style.plotysticks = b.style.plotxsticks
        = 1;
    b.style.plotdots = b.style.plotarea = b.style.plothist = b.style.plotfhist = 1;
    b.plotlegend = 0;
    b.errorbars.errorbarx = 2;
    b.errorbars.errorvalx = 5.5;
    b.errorbars.errorbary = 3;
    b.errorbars.errorvaly = 0.125;
    b.errorbars.errorwidth = 2;
    b.style.freex = b.style.freey = 1;
    b.style.barytop = b.style.barybottom = b.style.barxleft = b.style.barxright = 1;
    b.style.fxmin = -1;
    b.style.fxmax = 250.5;
    b.style.fymin = -3;
    b.style.fymax = 9;

    // .first is the optional list; the second member, the refusal reason, is not needed on
    // success.
    auto list = DataBuffer::buffersFromArchive(DataBuffer::archivedBuffers({&b})).first;
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    const DataBuffer& r = *list->front();
    ASSERT_EQ(r.X.size(), 2u);
    // EXPECT_EQ on the vectors would fail, because NaN never compares equal to itself, so only a
    // byte comparison can confirm the NaN came back.
    EXPECT_EQ(std::memcmp(r.X.data(), b.X.data(), 16), 0); // bit for bit, NaN included
    EXPECT_EQ(r.Y, b.Y);
    EXPECT_EQ(r.EX, b.EX);
    EXPECT_EQ(r.EY, b.EY);
    EXPECT_EQ(r.source, b.source);
    EXPECT_EQ(r.comment, b.comment);
    EXPECT_EQ(r.dynsize, b.dynsize);
    EXPECT_EQ(r.show, 0);
    EXPECT_EQ(r.belongx, 2);
    EXPECT_EQ(r.style.color, b.style.color);
    EXPECT_EQ(r.style.fillcolor, b.style.fillcolor);
    EXPECT_EQ(r.style.barcolor, b.style.barcolor);
    EXPECT_EQ(r.style.stickcolor, b.style.stickcolor);
    EXPECT_EQ(r.style.errorcolor, b.style.errorcolor);
    // Exact equality is intended: these doubles must come back unchanged, not merely close.
    for (auto [got, want] : {std::pair{r.style.linewidth, b.style.linewidth},
                             {r.style.dashwidth, b.style.dashwidth},
                             {r.style.symbolsize, b.style.symbolsize},
                             {r.style.sticksize, b.style.sticksize},
                             {r.errorbars.errorvalx, b.errorbars.errorvalx},
                             {r.errorbars.errorvaly, b.errorbars.errorvaly},
                             {r.errorbars.errorwidth, b.errorbars.errorwidth},
                             {r.style.fxmin, b.style.fxmin},
                             {r.style.fxmax, b.style.fxmax},
                             {r.style.fymin, b.style.fymin},
                             {r.style.fymax, b.style.fymax}})
        EXPECT_EQ(got, want);
    EXPECT_EQ(r.style.dash, 4);
    EXPECT_EQ(r.style.symbol, 11);
    EXPECT_EQ(r.errorbars.errorbarx, 2);
    EXPECT_EQ(r.errorbars.errorbary, 3);
    // All of these flags were set to 1 above, so each one shows that its own key was written and
    // read.
    for (auto f : {r.style.stickabs, r.style.symfill, r.style.plotsymbols, r.style.plotybars,
                   r.style.plotxbars, r.style.plotysticks, r.style.plotxsticks, r.style.plotdots,
                   r.style.plotarea, r.style.plothist, r.style.plotfhist, r.style.freex, r.style.freey,
                   r.style.barytop, r.style.barybottom, r.style.barxleft, r.style.barxright})
        EXPECT_EQ(f, 1);
    EXPECT_EQ(r.style.plotlines, 0);
    EXPECT_EQ(r.plotlegend, 0);
    EXPECT_EQ(r.xmin, 0.1); // extents recomputed from the points
    // The y values are -2.5e300 and 7, so the maximum is 7; xmin is 0.1 because the other x is NaN
    // and only finite values count.
    EXPECT_EQ(r.ymax, 7);
}

// A buffer without error values must come back without errors, and an empty buffer must come back
// with zero points and still without errors.
TEST_F(DataBufferArchiveTest, ErrorColumnsAreWrittenOnlyWhenComplete)
{
    DataBuffer plain;
    plain.addDoubleValue(1, 2);
    auto r = DataBuffer::buffersFromArchive(DataBuffer::archivedBuffers({&plain})).first;
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->front()->haserror());

    DataBuffer empty;
    auto e = DataBuffer::buffersFromArchive(DataBuffer::archivedBuffers({&empty})).first;
    ASSERT_TRUE(e);
    EXPECT_EQ(e->front()->nop(), 0);
    EXPECT_FALSE(e->front()->haserror());
}

TEST_F(DataBufferArchiveTest, MissingKeysTakeTheRecordDefaultsNotThePreferences)
{
    // Only verno is written, so every field checked below shows what the decoder fills in for a
    // key that is missing.
    auto b = decodeRecord([](KeyedArchiver& c) { c.encodeInt("verno", 31); });
    ASSERT_TRUE(b);
    EXPECT_EQ(b->style.linewidth, 0);
    EXPECT_EQ(b->style.symbolsize, 0);
    EXPECT_EQ(b->style.sticksize, 0);
    EXPECT_EQ(b->errorbars.errorwidth, 1.0);
    EXPECT_EQ(b->style.plotlines, 0);
    EXPECT_EQ(b->plotlegend, 1);
    EXPECT_EQ(b->show, 1);
    EXPECT_EQ(b->style.fxmax, 0);
    EXPECT_EQ(b->style.color, QColor(Qt::black));
    EXPECT_EQ(b->source, "");
}

TEST_F(DataBufferArchiveTest, OlderRecordsAreUpgraded)
{
    // Version 4: plain arrays of numbers, no errors.
    auto v4 = decodeRecord([](KeyedArchiver& c) {
        // Version 4 stores columns as arrays of doubles rather than as raw bytes, so it takes a
        // separate read path.
        c.encodeInt("verno", 4);
        c.encodeDoubleArray("X", {1, 2, 3});
        c.encodeDoubleArray("Y", {4, 5, 6});
    });
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->Y, (std::vector<double>{4, 5, 6}));

    // Versions 5 to 11 are big-endian whatever byteorder says; from 12 on
    // byteorder 1 (or none) means big-endian.
    struct Case {
        int version;
        std::optional<int> order;
        bool big;
    };
    // Case by case: version 8 is big-endian even with byteorder 0; version 12 is big-endian with
    // byteorder 1 or none, little-endian with 0, and so is 31.
    for (const Case& k : {Case{8, 0, true}, Case{12, 1, true}, Case{12, std::nullopt, true},
                          Case{12, 0, false}, Case{31, 0, false}}) {
        auto b = decodeRecord([&](KeyedArchiver& c) {
            c.encodeInt("verno", k.version);
            if (k.order)
                c.encodeInt("byteorder", *k.order);
            // 19 bytes hold two whole doubles, so the decoder yields 2 points and drops the last 3
            // bytes.
            c.encodeBytes("X", block({1.5, -2}, k.big) + "xyz"); // trailing bytes ignored
            c.encodeBytes("Y", block({3, 4}, k.big));
            // EX is written without EY, which the check below expects to leave both error columns
            // unread.
            c.encodeBytes("EX", block({0.5, 0.5}, k.big));
        });
        ASSERT_TRUE(b);
        EXPECT_EQ(b->X, (std::vector<double>{1.5, -2})) << k.version;
        EXPECT_EQ(b->Y, (std::vector<double>{3, 4})) << k.version;
        EXPECT_TRUE(b->EX.empty()); // EX without EY is not read
    }

    // Up to version 20 bar, stick and error colours follow the line colour.
    auto v20 = decodeRecord([](KeyedArchiver& c) {
        // At version 20 or below, the stored barcolor is overridden by the line colour, so blue
        // in, red out.
        c.encodeInt("verno", 20);
        c.encodeColor("color", QColor(200, 0, 0));
        c.encodeColor("barcolor", QColor(0, 0, 200));
    });
    ASSERT_TRUE(v20);
    EXPECT_EQ(v20->style.barcolor, QColor(200, 0, 0));
    EXPECT_EQ(v20->style.errorcolor, QColor(200, 0, 0));

    auto bars = decodeRecord([](KeyedArchiver& c) {
        // The single plotbars key is read into plotybars.
        c.encodeInt("verno", 31);
        c.encodeBool("plotbars", true);
    });
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->style.plotybars, 1);
    auto both = decodeRecord([](KeyedArchiver& c) {
        // No verno here; when plotybars is also present it takes precedence over plotbars, so the
        // result is 0 despite plotbars being true.
        c.encodeBool("plotbars", true);
        c.encodeBool("plotybars", false);
    });
    ASSERT_TRUE(both);
    EXPECT_EQ(both->style.plotybars, 0);
}

TEST_F(DataBufferArchiveTest, DamagedDataGivesNoBuffers)
{
    DataBuffer b;
    b.addDoubleValue(1, 2);
    const QByteArray good = DataBuffer::archivedBuffers({&b});
    // Four inputs: empty bytes, text that is no archive, half of a good archive, and a good
    // archive whose class name is changed so that no registered class matches. Each must give no
    // list and a reason that is not empty.
    for (const QByteArray& bad : {QByteArray(), QByteArray("garbage"), good.left(good.size() / 2),
                                  QByteArray(good).replace("DataBuffer", "EvilBuffer")}) {
        const auto [buffers, why] = DataBuffer::buffersFromArchive(bad);
        EXPECT_FALSE(buffers.has_value());
        EXPECT_FALSE(why.message().isEmpty());
    }
}

// A record whose columns do not make points, or a list holding something
// other than buffer records, is damage: the pasteboard's buffers are not
// pasted, rather than pasted as empty buffers.
TEST_F(DataBufferArchiveTest, RecordsWhoseColumnsDoNotMakePointsAreRefused)
{
    // A good buffer precedes each bad record in the list, so the tests show that one bad record
    // refuses the whole list, not just itself.
    DataBuffer good;
    good.addDoubleValue(1, 2);
    auto list = [&good](std::function<void(KeyedArchiver&)> write) {
        Record r;
        r.write = std::move(write);
        KeyedArchiver a;
        // The list mixes a real DataBuffer with a Record; both report the buffer class name, so
        // both decode as buffers.
        a.encodeArrayOfObjects("root", std::vector<const ArchivableObject*>{&good, &r});
        return a.encodedData();
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"an x column of 7 bytes", list([](KeyedArchiver& c) {
             c.encodeInt("verno", 31);
             c.encodeInt("byteorder", 0);
             c.encodeBytes("X", QByteArray(7, '\1'));
             c.encodeBytes("Y", block({3}, false));
         })},
        {"x and y of different lengths", list([](KeyedArchiver& c) {
             c.encodeInt("verno", 31);
             c.encodeInt("byteorder", 0);
             c.encodeBytes("X", block({1, 2, 3}, false));
             c.encodeBytes("Y", block({3, 4}, false));
         })},
        {"error columns shorter than the points", list([](KeyedArchiver& c) {
             c.encodeInt("verno", 31);
             c.encodeInt("byteorder", 0);
             c.encodeBytes("X", block({1, 2}, false));
             c.encodeBytes("Y", block({3, 4}, false));
             c.encodeBytes("EX", block({0.5}, false));
             c.encodeBytes("EY", block({0.5}, false));
         })},
        {"a version 4 record with x only", list([](KeyedArchiver& c) {
             // Version 4 with an X array but no Y gives columns of 3 and 0 values.
             c.encodeInt("verno", 4);
             c.encodeDoubleArray("X", {1, 2, 3});
         })},
        {"a text among the buffers",
         [&good] {
             KeyedArchiver a;
             DataBuffer* none = nullptr;
             a.encodeArrayOfObjects("root", std::vector<const ArchivableObject*>{&good, none});
             QByteArray bytes = a.encodedData();
             // The $null element becomes a reference to the archive's first text.
             return bytes.replace("<integer>0</integer>\n\t\t\t\t</dict>\n\t\t\t</array>",
                                  "<integer>1</integer>\n\t\t\t\t</dict>\n\t\t\t</array>");
         }()},
    };
    // Every case must be refused with a reason that starts with the damage prefix; the case name
    // and the message are printed when it does not.
    for (const auto& c : cases) {
        const auto [buffers, why] = DataBuffer::buffersFromArchive(c.bytes);
        EXPECT_FALSE(buffers.has_value()) << c.what;
        EXPECT_TRUE(why.message().startsWith(QStringLiteral("The archive is damaged: ")))
            << c.what << why.message().toStdString();
    }
    // What the record itself holds opens.
    EXPECT_TRUE(DataBuffer::buffersFromArchive(list([](KeyedArchiver& c) {
                    c.encodeInt("verno", 31);
                    c.encodeInt("byteorder", 0);
                    c.encodeBytes("X", block({1, 2}, false) + "xyz");
                    c.encodeBytes("Y", block({3, 4}, false));
                })).first.has_value());
}

// Only a forged archive lists one record twice; a copy per listing would let
// a few bytes on the pasteboard fill the memory.
TEST_F(DataBufferArchiveTest, ABufferListedTwiceIsRefused)
{
    DataBuffer b;
    b.addDoubleValue(1, 2);
    // Passing one pointer twice makes the archiver store one object and refer to it twice, and the
    // exact listed-twice message is expected back.
    const auto [twice, why] = DataBuffer::buffersFromArchive(DataBuffer::archivedBuffers({&b, &b}));
    EXPECT_FALSE(twice.has_value());
    EXPECT_EQ(why.message(), DataBuffer::listedTwiceMessage());

    DataBuffer other;
    other.addDoubleValue(1, 2);
    // Two distinct buffers with equal content are accepted; only a repeated reference is refused.
    auto list = DataBuffer::buffersFromArchive(DataBuffer::archivedBuffers({&b, &other})).first;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // addDoubleValue(1, 2) gave x = 1, so the second buffer has X {1} and a recomputed xmax of 1.
    EXPECT_EQ((*list)[1]->X, (std::vector<double>{1}));
    EXPECT_EQ((*list)[1]->xmax, 1);
}

// Records that all name one data block read its numbers once: the buffers
// share one column instead of holding a copy each (200 copies of a megabyte
// from a file of little more than one).
// The ranges of a read buffer are those of the finite values of its
// columns, wherever in the column (and in the pieces it is read in) the
// extremes and the values that are no numbers lie, in either byte order.
TEST_F(DataBufferArchiveTest, ReadColumnsGiveTheRangesOfTheirFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::size_t n;
        // (index, value) written over the column's ramp of small values
        std::vector<std::pair<std::size_t, double>> set;
    };
    // Sizes of 32768, 32769 and 100000 put special values at indices 32767, 32768 and 65535, on
    // each side of those powers of two, as well as at the ends of the columns.
    const Case cases[] = {
        {1, {}},
        {1, {{0, nan}}},
        {32768, {{0, -inf}, {32767, 1e9}}},
        {32769, {{32767, nan}, {32768, -1e9}}},
        {100000, {{0, nan}, {32768, inf}, {65535, -5e8}, {99999, 7e8}}},
        {70000, {}}, // replaced below by no finite value at all
    };
    for (bool big : {false, true}) {
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(testing::Message() << "case " << k << (big ? " big-endian" : " little-endian"));
            std::vector<double> x(c.n), y(c.n);
            for (std::size_t i = 0; i < c.n; ++i) {
                // The ramp keeps x within 0 to 499.5 and y within -776 to 0; in the last case y is
                // all NaN, so y has no finite value at all.
                x[i] = double(i % 1000) * 0.5;
                y[i] = k + 1 == std::size(cases) ? nan : -double(i % 777);
            }
            for (const auto& [i, v] : c.set) {
                x[i] = v;
                // The index is mirrored so y receives each special value at the opposite end; for
                // n = 32768, -inf goes to x[0] and to y[32767].
                y[c.n - 1 - i] = v;
            }
            auto bytesOf = [big](const std::vector<double>& v) {
                QByteArray out(qsizetype(v.size() * 8), Qt::Uninitialized);
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const quint64 bits = std::bit_cast<quint64>(v[i]);
                    if (big)
                        qToBigEndian(bits, out.data() + i * 8);
                    else
                        qToLittleEndian(bits, out.data() + i * 8);
                }
                return out;
            };
            const QByteArray xs = bytesOf(x), ys = bytesOf(y);
            auto b = decodeRecord([&](KeyedArchiver& a) {
                // The current version with byteorder 1 for big-endian and 0 for little-endian, the
                // rule the upgrade test also relies on.
                a.encodeInt("verno", DataBuffer::archiveVersion);
                a.encodeInt("byteorder", big ? 1 : 0);
                a.encodeBytes("X", xs);
                a.encodeBytes("Y", ys);
            });
            ASSERT_TRUE(b);
            ASSERT_EQ(b->X.size(), c.n);
            // Recomputes the finite minimum and maximum here and compares them with the buffer's;
            // when no value is finite, the have flag must be 0 and the bounds are not compared.
            // E.g. case 1 is x = {NaN}, so havexminmax must be 0.
            auto expect = [](const std::vector<double>& v, std::uint8_t have, double lo, double hi) {
                bool any = false;
                double l = 0, h = 0;
                for (double e : v)
                    if (std::isfinite(e)) {
                        l = any ? std::min(l, e) : e;
                        h = any ? std::max(h, e) : e;
                        any = true;
                    }
                EXPECT_EQ(have, any ? 1 : 0);
                if (any) {
                    EXPECT_EQ(lo, l);
                    EXPECT_EQ(hi, h);
                }
            };
            expect(x, b->havexminmax, b->xmin, b->xmax);
            expect(y, b->haveyminmax, b->ymin, b->ymax);
        }
    }
}

TEST_F(DataBufferArchiveTest, RecordsNamingOneBlockShareItsNumbers)
{
    // Buffer records that all name one block of a megabyte.
    struct SharedBlock : ArchivableObject {
        // Every record points at one QByteArray and encodes it as both X and Y, so the archive
        // holds one block named 400 times.
        const QByteArray* block = nullptr;
        QString className() const override { return DataBuffer::archiveClassName(); }
        void encodeWithCoder(KeyedArchiver& c) const override
        {
            c.encodeInt("verno", DataBuffer::archiveVersion);
            c.encodeInt("byteorder", 0);
            c.encodeBytes("X", *block);
            c.encodeBytes("Y", *block);
        }
    };
    // 1 << 20 zero bytes are 1 << 17 = 131072 doubles of 0.0, which is the column size checked
    // below.
    const QByteArray block(1 << 20, '\0');
    std::vector<SharedBlock> records(200);
    std::vector<const ArchivableObject*> list;
    for (SharedBlock& r : records) {
        r.block = &block;
        list.push_back(&r);
    }
    KeyedArchiver coder;
    coder.encodeArrayOfObjects(QStringLiteral("root"), list);
    const QByteArray many = coder.encodedData();
    // Stored separately, 200 records times 2 columns of a megabyte would be about 400 MB; staying
    // under 3 MB means the archiver kept one copy of the block.
    EXPECT_LT(many.size(), 3 << 20); // the archiver stores the block once
    auto [buffers, why] = DataBuffer::buffersFromArchive(many);
    ASSERT_TRUE(buffers) << why.message().toStdString();
    ASSERT_EQ(buffers->size(), records.size());
    for (const auto& b : *buffers) {
        EXPECT_EQ(b->Y.size(), std::size_t(1 << 17));
        // Both columns of every buffer must share storage with buffer 0's X, since all of them
        // were read from the same block.
        EXPECT_TRUE(b->X.sharesWith((*buffers)[0]->X));
        EXPECT_TRUE(b->Y.sharesWith((*buffers)[0]->X));
    }
    // Changing one changes only that one.
    (*buffers)[3]->setYDoubleValueAt(0, 7);
    EXPECT_EQ((*buffers)[3]->Y[0], 7);
    EXPECT_EQ((*buffers)[4]->Y[0], 0);
    EXPECT_EQ((*buffers)[3]->X[0], 0);
}

} // namespace
