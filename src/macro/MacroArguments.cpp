// A command's arguments into the slots (D, I, O, S, SS, A, B, R) by its
// form's signature: text arguments converted ("$name" and backslash-n),
// numbers evaluated, sets made (MacroArgumentSets.cpp). A failed argument
// counts an error and leaves the slots after it empty, as a fresh check
// would. Expressions are compiled once per text and read their variables
// from the run's places (MacroVariablePlaces.cpp); a command the run meets
// again has its arguments planned once per form (checkPlanned), which
// leaves the slots exactly as the plain check (checkArguments) does.

#include "macro/Macro.h"

#include "expression/Expression.h"
#include "macro/MacroCommandTable.h"
#include "macro/MacroHost.h"
#include "macro/MacroText.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "platform/CNumber.h"
#include "util/StringCategory.h"
#include "view/CalendarFormat.h"

#include <QDateTime>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>

Macro*& macroRunning();

namespace {

QString gText(double v)
{
    return QString::fromStdString(CNumber::format("%g", v));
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

// --- chk -------------------------------------------------------------------------------

void Macro::refreshStringVariables()
{
    if (!M)
        return;
    stringsHeld_ = false;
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
        if (it != known.constEnd() && (sameData(it.value(), text) || it.value() == text))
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
    emptySlots();
    slotsWrittenBelow_ = SlotCount;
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
            const std::optional<QString> text = convertArgument(token, tokens);
            if (!text)
                return false;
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

std::optional<QString> Macro::convertArgument(const QString& token, const QStringList& tokens)
{
    std::optional<QString> text = convertText(token);
    if (!text) {
        macroError(QStringLiteral("Text longer than %1 characters: %2\n")
                       .arg(MacroText::maxLength)
                       .arg(echoedCommand(tokens)));
        ++ERR;
    }
    return text;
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

// A text compiled once and evaluated again at every later pass; it reads its
// variables from their places.
struct Macro::CachedExpression {
    Expression e;
    struct Read {
        int slot; // the expression's
        int place; // the macro's
        QString name;
    };
    std::vector<Read> reads;
    std::uint64_t generation = 0; // of the places the reads name
    // parse() evaluates once and the value is taken by a second evaluation:
    // a text that draws random numbers draws two per use, as it always has.
    bool evaluatesTwice = false;
};

// What one form needs of a command's arguments at every pass, worked out at
// the first: the texts that never change are made once, each expression is
// compiled once and holds the places of its variables.
struct Macro::PlannedArgument {
    enum class Kind { Fixed, Text, Number, TextOrNumber, Axes, Buffers, Range };
    Kind kind = Kind::Fixed;
    int slot = 0;
    QString token;
    std::shared_ptr<CachedExpression> kept;
    // A u argument that is a number shows it as text: the last value shown
    // and its text.
    double shownValue = 0;
    QString shownText;
    bool shown = false;

    // What an ArgumentSignature letter asks of its argument.
    static Kind kindOfLetter(char16_t letter)
    {
        switch (letter) {
        case 's':
            return Kind::Text;
        case 'u':
            return Kind::TextOrNumber;
        case 'd':
        case 'i':
            return Kind::Number;
        case 'a':
            return Kind::Axes;
        case 'b':
            return Kind::Buffers;
        case 'r':
            return Kind::Range;
        default:
            return Kind::Fixed;
        }
    }
};

struct Macro::ArgumentPlan {
    using Kind = PlannedArgument::Kind;
    using Argument = PlannedArgument;
    bool countFits = false; // between the form's minimum and its signature's length
    bool textsVary = false; // some S entry is made at every pass
    QStringList S; // the entries that never change; empty for the others
    QStringList SS;
    std::array<Flag, SlotCount> O{};
    std::vector<Argument> arguments;
    // The number slots its body may read (the signature's length), and
    // those of them no argument writes: 0 at every check.
    int numberSlots = 0;
    std::vector<int> zeroSlots;
};

Macro::RunCommand::RunCommand() = default;
Macro::RunCommand::~RunCommand() = default;

namespace {

// Enough for any macro; a text made anew at every pass must not grow the
// table without end.
constexpr int maxKeptExpressions = 4096;

} // namespace

void Macro::bind(CachedExpression& kept)
{
    // Making a place may drop them all (at their bound): then bind anew.
    std::uint64_t generation = 0;
    do {
        generation = placesGeneration_;
        for (CachedExpression::Read& r : kept.reads)
            r.place = placeOf(r.name);
    } while (generation != placesGeneration_);
    kept.generation = generation;
}

std::optional<double> Macro::evaluateKept(CachedExpression& kept)
{
    if (kept.generation != placesGeneration_)
        bind(kept);
    for (const CachedExpression::Read& r : kept.reads) {
        double value = 0;
        // Undefined now: compiled again, to fail as it would.
        if (!placeValue(r.place, value))
            return std::nullopt;
        kept.e.setValue(r.slot, value);
    }
    double v = kept.e.resultValue();
    if (kept.evaluatesTwice && !kept.e.failed())
        v = kept.e.resultValue();
    if (kept.e.failed())
        return std::nullopt;
    return v;
}

std::pair<std::optional<double>, Outcome> Macro::evaluate(const QString& text, bool report)
{
    refreshRunVariables();
    if (const auto found = kept_.constFind(text); found != kept_.constEnd()) {
        // Held: a command of the expression may reach this text again.
        const std::shared_ptr<CachedExpression> kept = found.value();
        if (const std::optional<double> v = evaluateKept(*kept)) {
            if (!holding_)
                releaseVariables();
            return {v, Outcome::done()};
        }
        kept_.remove(text);
    }

    // The compiler reads GV itself.
    releaseVariables();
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
    if (!e.parse(t))
        return {std::nullopt, Outcome::failed(e.err().isEmpty() ? e.errortext() : e.err())};
    const double v = e.resultValue();
    if (e.failed())
        return {std::nullopt, Outcome::failed(e.errortext())};
    // Texts that fail or name what is undefined are compiled at every use:
    // their messages and a later definition are then exactly as ever.
    if (e.replaysSelfContained()) {
        for (int slot : e.loadedSlots())
            kept->reads.push_back({slot, -1, QString::fromLatin1(e.name(slot))});
        bind(*kept);
        kept->evaluatesTwice = !e.replaysPure();
        if (kept_.size() >= maxKeptExpressions)
            kept_.clear();
        kept_.insert(text, std::move(kept));
    }
    return {v, Outcome::done()};
}

bool Macro::evaluatePlanned(PlannedArgument& arg, bool report)
{
    const auto slot = std::size_t(arg.slot);
    if (arg.kept) {
        refreshRunVariables();
        if (const std::optional<double> v = evaluateKept(*arg.kept)) {
            if (!holding_)
                releaseVariables();
            D[slot] = *v;
            I[slot] = truncated(*v);
            return true;
        }
        // Failing now: compiled again below, to fail or change as it would.
        if (const auto it = kept_.constFind(arg.token); it != kept_.constEnd() && it.value() == arg.kept)
            kept_.remove(arg.token);
        arg.kept.reset();
    }
    const bool ok = expr(arg.token, arg.slot, report);
    if (ok)
        arg.kept = kept_.value(arg.token);
    return ok;
}

bool Macro::expr(const QString& text, int slot, bool report)
{
    const auto [v, outcome] = evaluate(text, report);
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
        macroError(outcome.message() + QLatin1Char('\n'));
    return false;
}

double Macro::exprval(const QString& text, bool report)
{
    const auto [v, outcome] = evaluate(text, report);
    if (v)
        return *v;
    if (report)
        macroError(outcome.message() + QLatin1Char('\n'));
    return 0;
}

void Macro::setupexpr(Expression& e)
{
    if (!M)
        return;
    refreshRunVariables();
    releaseVariables();
    e.setVars(M->services().GV);
}

// --- arguments from their plans -------------------------------------------------------------

void Macro::planArguments(RunCommand& command)
{
    command.plans.clear();
    for (const MacroCommandForm* form : command.admitted)
        command.plans.push_back(makePlan(*form, command.tokens));
}

std::unique_ptr<Macro::ArgumentPlan> Macro::makePlan(const MacroCommandForm& form, const QStringList& tokens)
{
    auto made = std::make_unique<ArgumentPlan>();
    ArgumentPlan& plan = *made;
    const int n = int(tokens.size()) - 1;
    plan.countFits = n >= form.minimum && n <= form.signature.size();
    if (!plan.countFits)
        return made;
    using Kind = ArgumentPlan::Kind;
    plan.numberSlots = std::min(int(form.signature.size()), SlotCount);
    const int count = std::min(n, plan.numberSlots);
    for (int k = 1; k <= count; ++k) {
        ArgumentPlan::Argument arg;
        arg.slot = k - 1;
        arg.token = tokens[k];
        plan.O[std::size_t(arg.slot)] = 1;
        plan.SS << arg.token;
        QString text;
        arg.kind = PlannedArgument::kindOfLetter(form.signature[k - 1].unicode());
        // Without "$" no variable is read: the text is the same at every pass.
        if (arg.kind == Kind::Text && !arg.token.contains(QLatin1Char('$'))) {
            if (const std::optional<QString> fixed = MacroText::convert(arg.token, nullptr)) {
                text = *fixed;
                arg.kind = Kind::Fixed;
            }
        }
        plan.textsVary = plan.textsVary || arg.kind == Kind::Text || arg.kind == Kind::TextOrNumber;
        // Evaluations write their slots whatever the outcome.
        if (arg.kind != Kind::Number && arg.kind != Kind::TextOrNumber)
            plan.zeroSlots.push_back(arg.slot);
        plan.S << text;
        plan.arguments.push_back(std::move(arg));
    }
    for (int slot = count; slot < plan.numberSlots; ++slot)
        plan.zeroSlots.push_back(slot);
    return made;
}

bool Macro::checkPlanned(ArgumentPlan& plan, const MacroCommandForm& form, const QStringList& tokens)
{
    if (!plan.countFits)
        return checkArguments(form.signature, form.minimum, tokens);
    // A command without arguments that holds its writes (endloop, else)
    // reads no slot: those of the command before stay until a reader other
    // than such a command comes (releaseHeld).
    if (plan.arguments.empty() && holding_) {
        OK = 1;
        stringsHeld_ = true;
        slotsLeftOver_ = true;
        return true;
    }
    // The slots as a fresh check leaves them, refilling nothing that is
    // there already: lists that still share the plan's hold its texts.
    if (plan.textsVary ? S.size() != plan.S.size()
                       : !(S.constData() == plan.S.constData() && S.size() == plan.S.size()))
        S = plan.S;
    if (!(SS.constData() == plan.SS.constData() && SS.size() == plan.SS.size()))
        SS = plan.SS;
    if (!A.isEmpty())
        A.clear();
    if (!B.isEmpty())
        B.clear();
    if (!R.empty())
        R.clear();
    // The numbers its body may read are made exact now; an earlier
    // command's beyond them are emptied when anything else may look.
    for (int slot : plan.zeroSlots) {
        D[std::size_t(slot)] = 0;
        I[std::size_t(slot)] = 0;
    }
    slotsWrittenBelow_ = std::max(slotsWrittenBelow_, plan.numberSlots);
    slotsExactBelow_ = plan.numberSlots;
    O = plan.O;
    slotsLeftOver_ = false;
    OK = 1;
    // A command that holds its writes leaves the string variables for the
    // next that reads them.
    if (holding_)
        stringsHeld_ = true;
    else
        refreshStringVariables();

    using Kind = ArgumentPlan::Kind;
    auto convertInto = [this, &tokens](const QString& token, int slot) {
        if (stringsHeld_)
            refreshStringVariables();
        const std::optional<QString> text = convertArgument(token, tokens);
        if (!text)
            return false;
        S[slot] = *text;
        return true;
    };
    // A failed argument leaves the slots after it as a fresh check would.
    auto fail = [this](int slot) {
        for (int k = slot + 1; k < SlotCount; ++k) {
            D[std::size_t(k)] = 0;
            I[std::size_t(k)] = 0;
        }
        slotsWrittenBelow_ = slotsExactBelow_ = slot + 1;
        return false;
    };
    for (std::size_t a = 0; a < plan.arguments.size(); ++a) {
        ArgumentPlan::Argument& arg = plan.arguments[a];
        const int slot = arg.slot;
        if (plan.textsVary && arg.kind != Kind::Text && arg.kind != Kind::TextOrNumber
            && !sameData(S.at(slot), plan.S.at(slot)))
            S[slot] = plan.S.at(slot);
        switch (arg.kind) {
        case Kind::Fixed:
            break;
        case Kind::Text:
            if (!convertInto(arg.token, slot))
                return fail(slot);
            break;
        case Kind::TextOrNumber: {
            // A text that is no expression is no error here; an error that an
            // earlier argument or form counted stays counted.
            const int errors = ERR;
            const bool number = evaluatePlanned(arg, false);
            ERR = errors;
            if (number) {
                const double v = D[std::size_t(slot)];
                if (!arg.shown || !sameBits(v, arg.shownValue)) {
                    arg.shownText = gText(v);
                    arg.shownValue = v;
                    arg.shown = true;
                }
                S[slot] = arg.shownText;
            } else if (!convertInto(arg.token, slot)) {
                return fail(slot);
            }
            break;
        }
        case Kind::Number:
            if (!evaluatePlanned(arg, true))
                return fail(slot);
            break;
        case Kind::Axes:
            buildAxisSet(arg.token);
            break;
        case Kind::Buffers:
            buildBufferSet(arg.token);
            break;
        case Kind::Range:
            if (!buildLoopRange(arg.token, tokens))
                return fail(slot);
            break;
        }
        if (ERR > 0)
            return fail(slot);
    }
    return true;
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
