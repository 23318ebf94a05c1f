#include "macro/Macro.h"

#include "expression/Expression.h"
#include "macro/MacroHost.h"
#include "macro/MacroText.h"
#include "model/DocumentView.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "platform/CNumber.h"
#include "util/NumberFormat.h"
#include "util/StringCategory.h"
#include "view/CalendarFormat.h"

#include <QDateTime>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

Macro*& macroRunning();

namespace {

QString gText(double v)
{
    return QString::fromStdString(CNumber::format("%g", v));
}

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

// The current date in the user's date format. Every command refreshes
// "date", so the format is parsed once per pattern and the text made once
// per millisecond (the finest a format shows).
const QString& dateText(const QString& pattern, qint64 ms)
{
    static QString cachedPattern;
    static std::unique_ptr<CalendarFormat> format;
    static qint64 cachedMs = 0;
    static QString text;
    if (!format || pattern != cachedPattern) {
        format = std::make_unique<CalendarFormat>(pattern);
        cachedPattern = pattern;
    } else if (ms == cachedMs) {
        return text;
    }
    // Seconds since 2001-01-01 00:00:00 UTC.
    text = format->format(double(ms) / 1000.0 - 978307200.0);
    cachedMs = ms;
    return text;
}

// The most string variables whose table a macro holds a second reference to.
constexpr qsizetype maxSharedStringTable = 64;

// Looked up once: the password file is read on every lookup, and every
// command of a run asks.
const QString& loginName()
{
    static const QString name = [] {
        if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return qEnvironmentVariable("USER");
    }();
    return name;
}

// The wall-clock time as "%H:%M:%S", worked out again only when the second
// has changed: the local time zone is looked up on the file system each time.
const QString& clockText()
{
    static std::time_t second = -1;
    static QString text;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        std::tm local{};
        char clock[16] = "";
        if (localtime_r(&now, &local))
            std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        text = QString::fromLatin1(clock);
        second = now;
    }
    return text;
}

} // namespace

int Macro::truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// --- chk -------------------------------------------------------------------------------

void Macro::refreshStringVariables()
{
    if (!M)
        return;
    // Every command refreshes them: written only where the text changed.
    static const QString date = QStringLiteral("date"), time = QStringLiteral("time"),
                         home = QStringLiteral("home"), user = QStringLiteral("user");
    QHash<QString, QString>& texts = M->stringVariables();
    const QString pattern = M->TDF();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const QString& homeText = macroRunning() == this && !runHome_.isEmpty() ? runHome_ : QDir::homePath();
    // Within one millisecond nothing they show has moved; the table still
    // shared with the copy taken after the last refresh has not been
    // written to since.
    if (ms == stringsSeenMs_ && texts.isSharedWith(stringsSeen_) && pattern == stringsSeenPattern_
        && homeText == stringsSeenHome_)
        return;
    auto put = [&texts](const QString& key, const QString& text) {
        const QHash<QString, QString>& known = texts;
        const auto it = known.constFind(key);
        if (it != known.constEnd()
            && ((it.value().constData() == text.constData() && it.value().size() == text.size())
                || it.value() == text))
            return;
        texts.insert(key, text);
    };
    put(date, dateText(pattern, ms));
    put(time, clockText());
    put(home, homeText);
    put(user, loginName());
    // A large table is not held: every later write to it would copy it.
    if (texts.size() <= maxSharedStringTable) {
        stringsSeen_ = texts;
        stringsSeenMs_ = ms;
        stringsSeenPattern_ = pattern;
        stringsSeenHome_ = homeText;
    } else {
        stringsSeen_.clear();
        stringsSeenMs_ = -1;
    }
}

bool Macro::chk(const QString& command, const QString& signature, int minimum, const QStringList& tokens)
{
    // Whether the command may act without a document is the interpreter's
    // question (MacroCommandForm::needsDocument).
    if (tokens.isEmpty())
        return false;
    if (tokens.first().compare(command, Qt::CaseInsensitive) != 0)
        return false;
    return checkArguments(signature, minimum, tokens);
}

bool Macro::checkArguments(const QString& signature, int minimum, const QStringList& tokens)
{
    S.clear();
    SS.clear();
    A.clear();
    B.clear();
    R.clear();
    I.fill(0);
    D.fill(0);
    O.fill(0);
    OK = 1;
    refreshStringVariables();

    const int n = int(tokens.size()) - 1;
    if (n < minimum || n > signature.size()) {
        macroError(QStringLiteral("Wrong number of arguments: %1\n").arg(echoedCommand(tokens)));
        ++ERR;
        return false;
    }
    const int count = std::min({n, int(signature.size()), SlotCount});
    for (int k = 1; k <= count; ++k) {
        const QChar letter = signature[k - 1];
        const int slot = k - 1;
        const QString& token = tokens[k];
        O[slot] = 1;
        SS << token;
        switch (letter.unicode()) {
        case 's':
        case 'u': {
            // A text that is no expression is no error here; an error that an
            // earlier argument or form counted stays counted.
            const int errors = ERR;
            const bool number = letter == QLatin1Char('u') && expr(token, slot, false);
            ERR = errors;
            if (number) {
                S << gText(D[slot]);
                break;
            }
            const std::optional<QString> text = convertText(token);
            if (!text) {
                macroError(QStringLiteral("Text longer than %1 characters: %2\n")
                               .arg(MacroText::maxLength)
                               .arg(echoedCommand(tokens)));
                ++ERR;
                return false;
            }
            S << *text;
            break;
        }
        case 'd':
        case 'i':
            S << QString();
            if (!expr(token, slot, true))
                return false;
            break;
        case 'a':
            S << QString();
            buildAxisSet(token);
            break;
        case 'b':
            S << QString();
            buildBufferSet(token);
            break;
        case 'r':
            S << QString();
            if (!buildLoopRange(token, tokens))
                return false;
            break;
        default:
            S << QString();
            break;
        }
        if (ERR > 0)
            return false;
    }
    return true;
}

QString Macro::echoedCommand(const QStringList& tokens)
{
    // mysqlimport host db user password port sql: the password is never
    // shown, whatever the message.
    QStringList shown = tokens;
    if (shown.size() > 4 && shown[0].compare(QLatin1String("mysqlimport"), Qt::CaseInsensitive) == 0)
        shown[4] = QStringLiteral("********");
    return shown.join(QLatin1Char(' '));
}

std::optional<QString> Macro::convertText(const QString& token) const
{
    return MacroText::convert(token, M ? &M->stringVariables() : nullptr);
}

// --- expressions ---------------------------------------------------------------------------

// A text compiled once and evaluated again at every later pass: the
// variables it reads are looked up by name when it is compiled and again
// only after GV changed in a way the run did not make itself.
struct Macro::CachedExpression {
    Expression e;
    struct Read {
        int slot;
        int runVariable; // index into the run variables, or -1
        QString name;
    };
    std::vector<Read> reads;
    std::uint64_t boundVersion = 0;
    // parse() evaluates once and the value is taken by a second evaluation:
    // a text that draws random numbers draws two per use, as it always has.
    bool evaluatesTwice = false;
};

namespace {

// clang-format off
const char* const runVariableNames[] = {
    "nb", "cb", "l", "timercount", "lx", "ly", "lxe", "lye", "textwidth", "textheight",
    "framewidth", "marginleft", "marginright", "margintop", "marginbottom",
    "frameleft", "frameright", "frametop", "framebottom", "viewwidth", "viewheight",
    "windowwidth", "windowheight", "input", "xmin1", "xmax1", "ymin1", "ymax1",
    "xmin2", "xmax2", "ymin2", "ymax2", "ut",
};
// clang-format on
enum RunVariable { RvLx = 4, RvLy, RvLxe, RvLye };

const std::array<QString, Macro::RunVariableCount>& runVariableKeys()
{
    static_assert(std::size(runVariableNames) == Macro::RunVariableCount);
    static const std::array<QString, Macro::RunVariableCount> keys = [] {
        std::array<QString, Macro::RunVariableCount> k;
        for (int i = 0; i < Macro::RunVariableCount; ++i)
            k[std::size_t(i)] = QString::fromLatin1(runVariableNames[i]);
        return k;
    }();
    return keys;
}

int runVariableIndex(const char* name)
{
    for (int i = 0; i < Macro::RunVariableCount; ++i)
        if (std::strcmp(runVariableNames[i], name) == 0)
            return i;
    return -1;
}

int runVariableIndex(const QString& name)
{
    const auto& keys = runVariableKeys();
    for (int i = 0; i < Macro::RunVariableCount; ++i)
        if (keys[std::size_t(i)] == name)
            return i;
    return -1;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Enough for any macro; a text made anew at every pass must not grow the
// table without end.
constexpr int maxKeptExpressions = 4096;

} // namespace

void Macro::noteForeignVariableChanges()
{
    if (!M)
        return;
    const std::uint64_t stamp = M->services().GV.stamp();
    if (stamp == variablesSeen_)
        return;
    // Somebody else wrote: values kept from GV are looked up again, and
    // what GV holds of ours is no longer known.
    ++variablesVersion_;
    run_.writtenValid.fill(false);
    variablesSeen_ = stamp;
}

void Macro::refreshRunVariables()
{
    noteForeignVariableChanges();
    run_.present.fill(false);
    if (!M || !PD)
        return;
    ManagerServices& services = M->services();
    std::size_t k = 0;
    auto set = [this, &k](double value) {
        run_.value[k] = value;
        run_.present[k] = true;
        ++k;
    };
    set(PD->bufferCount());
    set(PD->current);
    set(LOOPVAL);
    set(timercount);
    k = RvLx;
    if (LOOPMODE == 3 && LOOPBUFFER >= 0 && LOOPBUFFER < PD->bufferCount()) {
        const DataBuffer& b = *PD->DB[std::size_t(LOOPBUFFER)];
        const int p = truncated(LOOPVAL);
        if (p >= 0 && p < b.nop()) {
            set(b.xDoubleValueAt(p));
            set(b.yDoubleValueAt(p));
            set(b.xDoubleErrorAt(p));
            set(b.yDoubleErrorAt(p));
        }
    }
    k = RvLye + 1;
    const QSizeF view = PV ? PV->boundsSize() : QSizeF(0, 0);
    const VexaDocument* main = services.MPD;
    const QSizeF window = main && main->PV ? main->PV->boundsSize() : QSizeF(0, 0);
    set(tw);
    set(th);
    set(PD->page.framewidth);
    set(PD->page.marginleft);
    set(PD->page.marginright);
    set(PD->page.margintop);
    set(PD->page.marginbottom);
    set(PD->page.marginleft);
    set(view.width() - PD->page.marginright);
    set(view.height() - PD->page.margintop);
    set(PD->page.marginbottom);
    set(view.width());
    set(view.height());
    set(window.width());
    set(window.height());
    const QString input = M->inputPanelValue();
    if (input != run_.inputText || input.isEmpty()) {
        run_.inputText = input;
        run_.inputValue = doubleValueOf(input);
    }
    set(run_.inputValue);
    set(PD->xmin1);
    set(PD->xmax1);
    set(PD->ymin1);
    set(PD->ymax1);
    set(PD->xmin2);
    set(PD->xmax2);
    set(PD->ymin2);
    set(PD->ymax2);
    set(double(std::time(nullptr)));

    // Only what changed is written: a pass of a loop changes "l".
    const auto& keys = runVariableKeys();
    for (std::size_t i = 0; i < std::size_t(RunVariableCount); ++i) {
        if (!run_.present[i] || (run_.writtenValid[i] && sameBits(run_.written[i], run_.value[i])))
            continue;
        services.GV.insert(keys[i], run_.value[i]);
        run_.written[i] = run_.value[i];
        run_.writtenValid[i] = true;
    }
    variablesSeen_ = services.GV.stamp();
}

void Macro::setVariable(const QString& variable, double value)
{
    if (!M)
        return;
    NumericVariables& variables = M->services().GV;
    const bool ours = variables.stamp() == variablesSeen_;
    variables.insert(variable, value);
    // Expressions that read the name look it up again; the run variables
    // are known still, unless this was one of them.
    ++variablesVersion_;
    if (ours) {
        variablesSeen_ = variables.stamp();
        if (const int i = runVariableIndex(variable); i >= 0)
            run_.writtenValid[std::size_t(i)] = false;
    }
}

std::optional<double> Macro::evaluateKept(CachedExpression& kept)
{
    const NumericVariables* variables = M ? &M->services().GV : nullptr;
    const bool rebind = kept.boundVersion != variablesVersion_;
    for (const CachedExpression::Read& r : kept.reads) {
        if (r.runVariable >= 0 && run_.present[std::size_t(r.runVariable)]) {
            kept.e.setValue(r.slot, run_.value[std::size_t(r.runVariable)]);
            continue;
        }
        if (!rebind && r.runVariable < 0)
            continue;
        // Gone from GV since: compiled again, as it would fail now.
        const auto it = variables ? variables->constFind(r.name) : NumericVariables::const_iterator();
        if (!variables || it == variables->constEnd())
            return std::nullopt;
        kept.e.setValue(r.slot, it.value());
    }
    kept.boundVersion = variablesVersion_;
    double v = kept.e.resultValue();
    if (kept.evaluatesTwice && !kept.e.failed())
        v = kept.e.resultValue();
    if (kept.e.failed())
        return std::nullopt;
    return v;
}

std::optional<double> Macro::evaluate(const QString& text, bool report, QString* error)
{
    refreshRunVariables();
    if (const auto found = kept_.constFind(text); found != kept_.constEnd()) {
        // Held: a command of the expression may reach this text again.
        const std::shared_ptr<CachedExpression> kept = found.value();
        if (const std::optional<double> v = evaluateKept(*kept))
            return v;
        kept_.remove(text);
    }

    auto kept = std::make_shared<CachedExpression>();
    Expression& e = kept->e;
    if (M)
        e.setVars(M->services().GV);
    if (!report)
        e.setNoError();
    e.setNoAlert();
    QString t = text;
    if (t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("1");
    else if (t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("0");
    if (!e.parse(t)) {
        if (error)
            *error = e.err().isEmpty() ? e.errortext() : e.err();
        return std::nullopt;
    }
    const double v = e.resultValue();
    if (e.failed()) {
        if (error)
            *error = e.errortext();
        return std::nullopt;
    }
    // Texts that fail or name what is undefined are compiled at every use:
    // their messages and a later definition are then exactly as ever.
    if (e.replaysSelfContained()) {
        for (int slot : e.loadedSlots())
            kept->reads.push_back({slot, runVariableIndex(e.name(slot)), QString::fromLatin1(e.name(slot))});
        kept->boundVersion = variablesVersion_;
        kept->evaluatesTwice = !e.replaysPure();
        if (kept_.size() >= maxKeptExpressions)
            kept_.clear();
        kept_.insert(text, std::move(kept));
    }
    return v;
}

bool Macro::expr(const QString& text, int slot, bool report)
{
    QString error;
    const std::optional<double> v = evaluate(text, report, &error);
    const bool inSlots = slot >= 0 && slot < SlotCount;
    if (v) {
        if (inSlots) {
            D[slot] = *v;
            I[slot] = truncated(*v);
        }
        return true;
    }
    if (inSlots) {
        D[slot] = 0;
        I[slot] = 0;
    }
    ++ERR;
    if (report)
        macroError(error + QLatin1Char('\n'));
    return false;
}

double Macro::exprval(const QString& text, bool report)
{
    QString error;
    const std::optional<double> v = evaluate(text, report, &error);
    if (v)
        return *v;
    if (report)
        macroError(error + QLatin1Char('\n'));
    return 0;
}

void Macro::setupexpr(Expression& e)
{
    if (!M)
        return;
    refreshRunVariables();
    e.setVars(M->services().GV);
}

// --- colours ---------------------------------------------------------------------------------

QColor Macro::getColor(double c1, double c2, double c3) const
{
    return getColor(c1, c2, c3, 1.0);
}

QColor Macro::getColor(double c1, double c2, double c3, double alpha) const
{
    // Qt refuses components outside 0..1 (an invalid colour); the nearest
    // valid one is what the user meant.
    auto unit = [](double v) { return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 1.0)); };
    if (colormode == 0)
        return QColor::fromRgbF(unit(c1), unit(c2), unit(c3), unit(alpha));
    return QColor::fromHsvF(unit(c1), unit(c2), unit(c3), unit(alpha));
}

QColor Macro::colorFromWord(int slot) const
{
    return StringCategory::color(S.value(slot));
}

std::optional<QColor> Macro::colorFromNumbers(int slot, int alphaSlot) const
{
    if (slot < 0 || slot + 2 >= SlotCount)
        return std::nullopt;
    const auto at = [this](int k) { return D[std::size_t(k)]; };
    const bool withAlpha = alphaSlot >= 0 && alphaSlot < SlotCount && O[std::size_t(alphaSlot)];
    const double alpha = withAlpha ? at(alphaSlot) : 1.0;
    if (!std::isfinite(at(slot)) || !std::isfinite(at(slot + 1)) || !std::isfinite(at(slot + 2))
        || !std::isfinite(alpha))
        return std::nullopt;
    return withAlpha ? getColor(at(slot), at(slot + 1), at(slot + 2), alpha)
                     : getColor(at(slot), at(slot + 1), at(slot + 2));
}

// --- sets ---------------------------------------------------------------------------------------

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
        QString error;
        const std::optional<double> v = evaluate(part, true, &error);
        if (!v) {
            macroError(error + QLatin1Char('\n'));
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
