// The set arguments of the commands: a (axes), b (buffers) and r (a loop
// range), made from their tokens into the slots A, B and R when a command's
// arguments are checked, and read back as indices by the command bodies.
// Words ("all", "x", "visible", ...) and ranges ("2..5") are taken as they
// stand; anything else is evaluated. Only an r argument can fail the
// command (a step that never reaches its end); a bad axis or buffer number
// is left out of its set, and a buffer index that does not evaluate is
// reported and left out.

#include "macro/Macro.h"

#include "macro/MacroHost.h"
#include "model/DataBuffer.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

// The whole number at the start of a text, as a plain integer reader takes
// it: leading blanks, an optional sign, digits; nothing gives 0; values
// beyond an int saturate.
long long plainInteger(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        v = v * 10 + (text[i].unicode() - '0');
        if (v > INT_MAX)
            v = INT_MAX + 1LL;
    }
    v = negative ? -v : v;
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

} // namespace

std::vector<int> Macro::axisIndices() const
{
    std::vector<int> out;
    for (const QString& entry : A) {
        bool ok = false;
        const int i = entry.toInt(&ok);
        if (ok && i >= 0 && i < 4)
            out.push_back(i);
    }
    return out;
}

std::vector<int> Macro::bufferIndices() const
{
    std::vector<int> out;
    const int count = PD ? PD->bufferCount() : 0;
    for (const QString& entry : B) {
        bool ok = false;
        const int i = entry.toInt(&ok);
        if (ok && i >= 0 && i < count)
            out.push_back(i);
    }
    return out;
}

void Macro::buildAxisSet(const QString& token)
{
    A.clear();
    auto is
        = [&token](const char* word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    QList<int> axes;
    if (is("all"))
        axes = {0, 1, 2, 3};
    else if (is("x"))
        axes = {0, 2};
    else if (is("y"))
        axes = {1, 3};
    else if (is("x1") || is("xb") || is("bottom"))
        axes = {0};
    else if (is("x2") || is("xt") || is("top"))
        axes = {2};
    else if (is("y1") || is("yl") || is("left"))
        axes = {1};
    else if (is("y2") || is("yr") || is("right"))
        axes = {3};
    else {
        const int n = truncated(exprval(token, true));
        if (n >= 1 && n <= 4)
            axes = {n - 1};
    }
    for (int a : axes)
        A << QString::number(a);
}

void Macro::buildBufferSet(const QString& token)
{
    B.clear();
    const int count = PD ? PD->bufferCount() : 0;
    auto is
        = [&token](const char* word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    auto add = [this](int i) { B << QString::number(i); };

    if (is("all")) {
        for (int i = 0; i < count; ++i)
            add(i);
        return;
    }
    if (is("none"))
        return;
    if (is("hidden") || is("visible")) {
        const bool shown = is("visible");
        for (int i = 0; i < count; ++i)
            if ((PD->DB[std::size_t(i)]->show != 0) == shown)
                add(i);
        return;
    }
    if (is("selected") || is("unselected")) {
        std::set<int> selected;
        if (M)
            for (int row : M->services().selectedBufferRows())
                if (row >= 0 && row < count)
                    selected.insert(row);
        const bool wanted = is("selected");
        for (int i = 0; i < count; ++i)
            if ((selected.count(i) != 0) == wanted)
                add(i);
        return;
    }
    const QStringList range = token.split(QStringLiteral(".."));
    if (range.size() == 2) {
        // Only the indices that exist are walked, however far the ends lie.
        const long long m = plainInteger(range[0]);
        const long long n = plainInteger(range[1]);
        if (count == 0)
            return;
        if (n >= m) {
            for (long long i = std::max(m, 0LL); i <= std::min(n, count - 1LL); ++i)
                add(int(i));
        } else {
            for (long long i = std::min(m, count - 1LL); i >= std::max(n, 0LL); --i)
                add(int(i));
        }
        return;
    }
    for (const QString& part : token.split(QLatin1Char(','))) {
        const auto [v, outcome] = evaluate(part, true);
        if (!v) {
            macroError(outcome.message() + QLatin1Char('\n'));
            continue;
        }
        const int i = truncated(*v);
        if (i >= 0 && i < count)
            add(i);
    }
}

bool Macro::buildLoopRange(const QString& token, const QStringList& tokens)
{
    R.clear();
    const QStringList range = token.split(QStringLiteral(".."));
    if (range.size() == 2) {
        R.setWholeNumbers(plainInteger(range[0]), plainInteger(range[1]));
        return true;
    }

    const QStringList colon = token.split(QLatin1Char(':'));
    if (colon.size() == 3) {
        const double start = exprval(colon[0], true);
        const double end = exprval(colon[1], true);
        const double step = exprval(colon[2], true);
        // A start beyond the end gives no value whatever the step, so a
        // counting-down range such as 5:1:-1 is simply empty.
        if (!(start <= end))
            return true;
        auto refuse = [this, &tokens](const char* why) {
            macroError(QLatin1String(why) + tokens.join(QLatin1Char(' ')) + QLatin1Char('\n'));
            ++ERR;
            return false;
        };
        if (!(step > 0))
            return refuse("Loop step must be greater than 0: ");
        // Repeated addition, as the values have always been made; a step
        // lost in rounding at the start would give the start for ever.
        if (start + step == start && start < end)
            return refuse("Loop step is too small to change the value: ");
        R.setSteps(start, end, step);
        return true;
    }

    const QStringList list = token.split(QLatin1Char(','));
    if (list.size() >= 2) {
        std::vector<double> values;
        values.reserve(std::size_t(list.size()));
        for (const QString& part : list)
            values.push_back(exprval(part, true));
        R.setList(std::move(values));
        return true;
    }

    const long long n = plainInteger(token);
    if (n > 0)
        R.setWholeNumbers(0, n - 1);
    return true;
}
