// Every kernel with a vector path gives the very bits of its plain path: each
// runs once held to plain instructions and once with all the processor
// offers, on values that reach its awkward cases (NaN, infinities, signed
// zeros, subnormals, lengths that leave a tail, blocks that end mid-vector).

#include "expression/Expression.h"
#include "io/AsciiFastLines.h"
#include "model/DataBuffer.h"
#include "model/DataBufferOperations.h"
#include "model/SharedColumn.h"
#include "model/Spectral.h"
#include "support/UnitColumns.h"
#include "support/VectorLimit.h"
#include "view/DenseLine.h"
#include "view/SymbolStamps.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using CpuFeatures::Width;

// Quiet NaN and infinity are shared by the value generator and the kernels that plant specials by
// hand.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// What a kernel gave, as bytes: equal bytes, equal bits.
class Bytes {
public:
    // Appends the object's raw bytes. For a double this keeps the sign of a zero and the payload
    // of a NaN, so equal texts mean equal bits, not merely equal values.
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> Bytes& operator<<(const T& value)
    {
        text_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    // Any array of plain values with size() and data().
    template <class A>
    requires requires(const A& a) { a.data() + a.size(); }
    // The element count goes in first, so two runs whose arrays hold the same bytes split at
    // different lengths still give different texts.
    Bytes& operator<<(const A& values)
    {
        *this << values.size();
        // sizeof values.data()[0] is the size of one element, so float and double arrays both copy
        // whole elements.
        text_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof values.data()[0]);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    // std::string serves as a byte buffer: it holds zero bytes and compares with == byte for byte.
    std::string text_;
};

// Values of every kind: mostly ordinary, with the special ones scattered.
std::vector<double> mixed(std::size_t n, std::uint64_t seed, bool specials = true)
{
    // A fixed seed gives the same sequence in every run, which the comparison needs: the plain run
    // and each vector run must see identical inputs.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> value(-1000, 1000);
    // Besides NaN, the infinities and both zeros, this holds the smallest positive subnormal, a
    // negative subnormal and large finite values of either sign.
    const double special[] = {NaN, Inf, -Inf, 0.0, -0.0, 4.9e-324, -2.2e-310, 1e308, -1e308};
    std::vector<double> v(n);
    for (double& x : v)
        x = specials && random() % 17 == 0 ? special[random() % std::size(special)] : value(random);
    return v;
}

// Lengths around every vector width and block edge the kernels use.
const std::size_t kLengths[]
    = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1023, 4095, 4096, 4099, 20011};

// clang-format off
const struct Kernel {
    // Printed with any failure to say which kernel differed.
    const char* name;
    // Writes everything the kernel produced for all its inputs into the one Bytes.
    std::function<void(Bytes&)> run;
} kKernels[] = {
    {"finite extent of a column", [](Bytes& out) {
        for (std::size_t n : kLengths) {
            // Four columns per length: mixed with specials, mixed without them (seed n + 1), all
            // NaN, and all negative zero.
            std::vector<std::vector<double>> columns = {mixed(n, n), mixed(n, n + 1, false), std::vector<double>(n, NaN),
                                                        std::vector<double>(n, -0.0)};
            if (n > 2) // a signed zero at either end of the extent
                columns.push_back(std::vector<double>(n, 1.0)), columns.back()[n / 2] = -0.0,
                    columns.back()[n - 1] = 0.0;
            for (const auto& v : columns) {
                // A fresh extent per column, widened over the whole range [0, size).
                DataBuffer::FiniteExtent e;
                e.widen(v.data(), 0, v.size());
                // All three fields are written, so both whether any value counted and which signed
                // zero bounds the extent must agree.
                out << e.any << e.lo << e.hi;
            }
        }
    }},
    {"order of a column", [](Bytes& out) {
        for (std::size_t n : kLengths) {
            std::vector<double> up(n);
            for (std::size_t i = 0; i < n; ++i)
                up[i] = double(i / 3);
            // Ascending, the same values descending, and a random column with specials.
            std::vector<std::vector<double>> columns = {up, {up.rbegin(), up.rend()}, mixed(n, 7)};
            // The at < n test drops every position when n is 0, because n - 1 wraps to the largest
            // size_t and n / 2 is 0. At n = 1 all three positions are 0 and simply repeat.
            for (std::size_t at : {std::size_t(0), n / 2, n - 1})
                if (at < n) {
                    // One copy with a NaN at the position and one with -1 there, which is below
                    // every other value.
                    columns.push_back(up), columns.back()[at] = NaN;
                    columns.push_back(up), columns.back()[at] = -1;
                }
            // Each column is moved into the SharedColumn, since it is not used again.
            for (auto& v : columns)
                out << SharedColumn(std::move(v)).order();
        }
    }},
    {"even steps", [](Bytes& out) {
        for (std::size_t n : kLengths) {
            // Seeded by the length, so each length has its own jitter but the same jitter in every
            // run.
            std::mt19937_64 random(n);
            std::uniform_real_distribution<double> jitter(-0.06, 0.06);
            // Spread 0 gives exact unit steps. Otherwise each point after the first moves by up to
            // plus or minus spread; e.g. spread 0.04 and jitter 0.03 give an offset of 0.04 * 0.03
            // / 0.06 = 0.02.
            for (double spread : {0.0, 0.04, 0.06}) {
                std::vector<double> x(n);
                for (std::size_t i = 0; i < n; ++i)
                    x[i] = double(i) + (i ? spread * jitter(random) / 0.06 : 0);
                out << DataBufferOperations::isEvenlySpaced(x);
                if (n > 3) {
                    // A NaN at the second-to-last point checks that the tail handling sees it.
                    x[n - 2] = NaN;
                    out << DataBufferOperations::isEvenlySpaced(x);
                }
            }
        }
    }},
    {"magnitudes of a packed spectrum", [](Bytes& out) {
        for (std::size_t n : kLengths) {
            // 2n values feed n magnitudes; seed 3n keeps them apart from other kernels' data.
            const std::vector<double> d = mixed(2 * n, 3 * n);
            std::vector<float> packed(d.begin(), d.end());
            if (n > 1)
                packed[1] = 1e-40f, packed[2] = 3e38f, packed[3] = 3e38f;
            std::vector<double> m(n);
            Spectral::magnitudes(packed.data(), n, m.data());
            out << m;
        }
    }},
    {"windowed spectrum with its line removed", [](Bytes& out) {
        // Lengths run from a tiny one to lengths past the power-of-two sizes used elsewhere.
        for (int n : {3, 17, 1500, 5000}) {
            std::vector<double> y = mixed(std::size_t(n), std::size_t(n), false);
            for (int window : {FFTNone, FFTHanning}) {
                // Buffer sizes come from the kernel's own size helpers, so the test follows
                // whatever padding they choose.
                const int m = Spectral::spectrumLength(n);
                std::vector<float> data(Spectral::realRoom(m));
                std::vector<double> magnitudes(std::size_t(m / 2));
                // The returned value and the magnitudes are both compared.
                out << Spectral::fftSpectrumMagnitudes(y, window, data, magnitudes.data()) << magnitudes;
            }
        }
    }},
    {"symbols blended onto an image", [](Bytes& out) {
        std::mt19937_64 random(11);
        // The source is smaller than the destination, so every box below fits when placed at (5,
        // 6): 5 + 37 = 42 <= 64 and 6 + 29 = 35 <= 48.
        QImage src(37, 29, QImage::Format_ARGB32_Premultiplied);
        QImage dst(64, 48, QImage::Format_ARGB32_Premultiplied);
        for (QImage* image : {&src, &dst})
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) {
                    // Each colour channel is drawn from 0 to alpha inclusive, so every pixel is a
                    // valid premultiplied value; alpha 0 forces all channels to 0.
                    const int a = int(random() % 256);
                    image->setPixel(x, y, qRgba(int(random() % (a + 1)), int(random() % (a + 1)),
                                                int(random() % (a + 1)), a));
                }
        // Box widths of 37, 1, 9 and 17 leave partial vectors at the row ends.
        for (const QRect& box : {QRect(0, 0, 37, 29), QRect(3, 2, 1, 1), QRect(1, 5, 9, 7), QRect(0, 0, 17, 3)}) {
            // Each box blends onto an untouched copy, so one box's result cannot affect the next.
            QImage blended = dst.copy();
            SymbolStamps::blend(blended.bits(), blended.bytesPerLine(), QPoint(5, 6), src, box);
            // The whole destination, bytes included, is compared.
            out << std::string(reinterpret_cast<const char*>(blended.constBits()), std::size_t(blended.sizeInBytes()));
        }
    }},
    {"extremes of dense line columns", [](Bytes& out) {
        const DenseLine::Columns columns = TestSupport::unitColumns();
        // Three lengths, the largest far above the others, with X evenly spaced from 0 up to just
        // below 50.
        for (std::size_t n : {std::size_t(100), std::size_t(4099), std::size_t(200003)}) {
            std::vector<double> X(n), Y = mixed(n, n);
            for (std::size_t i = 0; i < n; ++i)
                X[i] = 50.0 * double(i) / double(n);
            for (bool yLog : {false, true}) {
                DenseLine::LineRules rules;
                rules.yLog = yLog;
                // X rises, matching the Ascending order passed in. Every vertex's position and
                // start flag are written.
                for (const DenseLine::Vertex& v :
                     DenseLine::line(X.data(), Y.data(), n, ColumnOrder::Ascending, rules, columns))
                    out << v.x << v.y << v.start;
            }
        }
    }},
    {"lines of numbers read", [](Bytes& out) {
        // The fixed seed gives the same 5000 lines every run; about one line in 9 is odd and one
        // in 13 ends with CR LF.
        std::mt19937_64 random(5);
        std::string text;
        // The odd lines cover an empty line, a comment, a comma inside a value, leading spaces, an
        // exponent past double range, nan and inf, a word, a doubled tab, signed short forms and a
        // hex form.
        const char* odd[] = {"", "# note", "1,5\t2", "  7 8 9", "1e400\t-0", "nan\tinf", "x\t1", "3\t\t4",
                             "+.5e-3\t-12.", "0x10\t2"};
        for (int line = 0; line < 5000; ++line) {
            if (random() % 9 == 0)
                text += odd[random() % std::size(odd)];
            else
                text += std::to_string(line) + "\t" + std::to_string(double(random() % 100000) / 7.0);
            text += random() % 13 == 0 ? "\r\n" : "\n";
        }
        // The same text is read with each syntax setting.
        for (bool whitespace : {true, false}) {
            AsciiFastLines::Syntax syntax;
            syntax.whitespace = whitespace;
            AsciiFastLines::Result r;
            AsciiFastLines(syntax).read(text.data(), text.size(), 0, r);
            // All four counters must agree, not only the values.
            out << r.lines << r.values << r.empty << r.careful;
        }
    }},
    {"expressions over columns, block by block", [](Bytes& out) {
        // Operations that give the very bits at every width (the block forms
        // of sin, cos, ln and powers stay within their stated ULP instead,
        // tested at every width on their own).
        for (const char* text : {"x*2+y/3-x*y", "(x-y)/(x+y)*1.5", "abs(x)-int(y)+frac(x)", "-x/7%3", "x*x*x-y"}) {
            // Lengths of 1 and either side of 512, plus a long column.
            for (std::size_t n : {std::size_t(1), std::size_t(511), std::size_t(513), std::size_t(70001)}) {
                const std::vector<double> xs = mixed(n, n), ys = mixed(n, 2 * n);
                Expression e;
                // x and y are set before parsing, so the parser knows them as variables and slot()
                // can find them.
                e.setVar("x", 0).setVar("y", 0);
                // ADD_FAILURE records the failure and goes on, so the rest of the kernel still
                // runs.
                if (!e.parse(QString::fromLatin1(text)))
                    ADD_FAILURE() << text;
                // Each column is bound to its variable's slot.
                const Expression::Column c[] = {{e.slot("x"), xs.data()}, {e.slot("y"), ys.data()}};
                std::vector<double> r(n);
                e.evaluateColumns(c, n, r.data());
                out << r;
            }
        }
    }},
};
// clang-format on

TEST(VectorKernels, EveryKernelGivesThePlainPathsBitsOnItsVectorPaths)
{
    for (const Kernel& kernel : kKernels) {
        Bytes plain;
        {
            // The scalar limit lasts only for the plain run; it is lifted before the vector runs.
            VectorLimit limit(Width::Scalar);
            kernel.run(plain);
        }
        // A limit does not raise the width past what the processor has (as the next test shows),
        // so on a narrower processor these runs take the widest path available.
        for (Width width : {Width::Avx2, Width::Avx512}) {
            VectorLimit limit(width);
            Bytes vector;
            kernel.run(vector);
            // A mismatch names the kernel and the width as a number.
            EXPECT_TRUE(plain.text() == vector.text())
                << kernel.name << " at width " << int(width) << " differs from the plain path";
        }
        // With nearly no output, two empty texts would match trivially; this requires more than 64
        // bytes.
        EXPECT_GT(plain.text().size(), 64u) << kernel.name << " gave almost nothing to compare";
    }
}

// The limit reaches every query, and lifting it gives back what the
// processor has.
TEST(VectorKernels, TheLimitHoldsEveryPathAndLiftsAgain)
{
    // The processor's real answers, taken before any limit, to compare against later.
    const bool avx2 = CpuFeatures::avx2(), fma = CpuFeatures::fma(), avx512 = CpuFeatures::avx512();
    const bool bytes = CpuFeatures::avx512Bytes(), avx = CpuFeatures::avx();
    {
        VectorLimit limit(Width::Scalar);
        // Under the scalar limit every wider feature reports false.
        EXPECT_FALSE(CpuFeatures::avx2() || CpuFeatures::fma() || CpuFeatures::avx512()
                     || CpuFeatures::avx512Bytes());
        EXPECT_EQ(CpuFeatures::avx(), avx); // the registers' upper halves still need clearing
        {
            // A nested limit can widen again inside a narrower one, up to what the processor has,
            // but no further than its own width.
            VectorLimit wider(Width::Avx2);
            EXPECT_EQ(CpuFeatures::avx2(), avx2);
            EXPECT_EQ(CpuFeatures::fma(), fma);
            EXPECT_FALSE(CpuFeatures::avx512() || CpuFeatures::avx512Bytes());
        }
        // When the inner limit ends, the outer scalar limit holds again.
        EXPECT_FALSE(CpuFeatures::avx2());
    }
    // With every limit gone, each query gives back the processor's own answer.
    EXPECT_EQ(CpuFeatures::avx2(), avx2);
    EXPECT_EQ(CpuFeatures::avx512(), avx512);
    EXPECT_EQ(CpuFeatures::avx512Bytes(), bytes);
}

} // namespace
