#include "macro/Macro.h"

#include "macro/MacroCommandTable.h"
#include "macro/MacroHost.h"
#include "macro/MacroTokeniser.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "view/VexaView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

int& macroActiveRuns()
{
    static int runs = 0;
    return runs;
}

bool& macroStopRequested()
{
    static bool requested = false;
    return requested;
}

Macro*& macroRunning()
{
    static Macro* running = nullptr;
    return running;
}

namespace {

QString& tokeniserScriptOverride()
{
    static QString path;
    return path;
}

bool isWord(const QString& token, const char* word)
{
    return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// How long a run may keep the event loop waiting: long enough that the
// turns cost nothing measurable, short enough that the window repaints and
// Stop or Escape reaches the run at once.
constexpr qint64 eventTurnMs = 50;
// Commands between two looks at the clock.
constexpr int commandsPerClockLook = 64;
// Commands a run keeps decoded.
constexpr int maxRunCommands = 4096;

class RunScope {
public:
    explicit RunScope(Macro* macro)
    {
        ++macroActiveRuns();
        macroRunning() = macro;
    }
    ~RunScope()
    {
        --macroActiveRuns();
        macroRunning() = nullptr;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

} // namespace

void Macro::setTokeniserScript(const QString& path)
{
    tokeniserScriptOverride() = path;
}

std::unique_ptr<MacroTokeniser> Macro::tokeniseFileAhead(const QString& path)
{
    Macro read;
    if (!read.loadFromFile(path).ok())
        return nullptr;
    auto tokeniser = std::make_unique<MacroTokeniser>();
    tokeniser->start(read.src, tokeniserScriptOverride());
    return tokeniser;
}

void Macro::run(MacroHost& host)
{
    run(host, host.services().current.document);
}

void Macro::run(MacroHost& host, VexaDocument& document)
{
    run(host, &document);
}

void Macro::run(MacroHost& host, VexaDocument* document)
{
    // A start while a run goes (a press that reached the window during one
    // of its turns) must not swap the document under that run.
    if (type == MacroTypeLanguage && runInProgress()) {
        host.beep();
        return;
    }
    M = &host;
    PD = document;
    if (type == MacroTypePerlImport)
        perlImport();
    else if (type == MacroTypePerlFilter)
        perlFilter();
    else
        executeMacro();
}

void Macro::executeMacro()
{
    // Runs do not nest: a run that sleeps or waits keeps the user interface
    // alive, and a second run started from there would share this object's
    // state or the documents under the first one's feet.
    if (!M || runInProgress()) {
        beep();
        return;
    }
    RunScope scope(this);
    const std::shared_ptr<bool> alive = alive_;

    ++timercount;
    perltimeout = 10;
    ERR = 0;
    failures = 0;

    // Owns the temporary files until the run ends: the tokeniser started
    // ahead on this very text, or a new one started now.
    std::unique_ptr<MacroTokeniser> tokeniser = std::move(tokeniserAhead_);
    if (!tokeniser || !tokeniser->startedOn(src, tokeniserScriptOverride())) {
        tokeniser = std::make_unique<MacroTokeniser>();
        tokeniser->start(src, tokeniserScriptOverride()); // a failure is read by finish()
    }
    if (!readCommands(*tokeniser))
        return;

    CANCEL = 0;
    QUITTING = 0;
    LOOPNEXT = 0;
    IFMODE = 0;
    ERR = 0;
    failures = 0;
    if (CMD.isEmpty()) {
        beep();
        return;
    }
    if (!openRunDocument(*alive))
        return;
    if (!runCommands(*alive))
        return;

    // A document closed by the run (or under it) has nothing left to redraw.
    if (PD)
        PD->replot();
    // The tokeniser removes the source file and the inline perl file.
    inlineperl.clear();
}

bool Macro::readCommands(MacroTokeniser& tokeniser)
{
    if (!tokeniser.finish()) {
        if (tokeniser.failure() == MacroTokeniser::Failure::Exception) {
            macroError(
                QStringLiteral("Exception %1: %2\n").arg(tokeniser.exceptionName(), tokeniser.reason()));
        } else {
            const bool tooLong = tokeniser.failure() == MacroTokeniser::Failure::TokenTooLong;
            macroError(QStringLiteral("%1: %2\n")
                           .arg(tooLong ? QStringLiteral("Token too long")
                                        : QStringLiteral("Malformed token listing"),
                                tokeniser.reason()));
        }
        // No command ran: the run stopped before its first.
        ++ERR;
        ++failures;
        return false;
    }
    inlineperl = tokeniser.listing().inlinePerl;
    CMD = tokeniser.takeCommands();
    return true;
}

bool Macro::openRunDocument(const bool& alive)
{
    const bool startsWithNew = isWord(CMD.first().first(), "new");
    if (!PD || startsWithNew) {
        M->newDocument();
        if (!alive)
            return false;
        followCurrent();
        if (startsWithNew)
            CMD.removeFirst();
    }
    if (!PD || CMD.isEmpty()) {
        beep();
        return false;
    }
    return true;
}

namespace {

// The view whose plot area every command recomputes, as last looked up:
// found again only when the run's view changed, and forgotten whenever
// anything but the run may have changed it.
class PlotAreaFollower {
public:
    void forget()
    {
        lookedUp_ = nullptr;
        view_ = nullptr;
    }
    void resize(DocumentView* current)
    {
        if (current != lookedUp_) {
            lookedUp_ = current;
            view_ = dynamic_cast<VexaView*>(current);
        }
        if (view_)
            view_->resize();
    }

private:
    DocumentView* lookedUp_ = nullptr;
    VexaView* view_ = nullptr;
};

} // namespace

// Inlined into the loop of runCommands, its one caller: a call per command
// is a measurable part of a tight macro loop.
inline Macro::CommandStep Macro::runStep(RunCommand& command, int& n, const bool& alive)
{
    // Commands that hold their writes hand the run no outcome: only the
    // console can tell of their failures.
    const int reportsBefore = command.holdsVariables ? M->consoleErrorsWritten() : failureReports();
    // Anything else may read the variables, or change what the run
    // variables are made from.
    if (!command.holdsVariables) {
        releaseHeld();
        steadyKnown_ = false;
    }
    holding_ = command.holdsVariables;
    if (!command.tokens.isEmpty())
        executeDecoded(command, n, alive);
    if (!alive)
        return CommandStep::Gone;
    holding_ = false;
    if (!OK) {
        macroError(QStringLiteral("Unkown command: %1\n").arg(echoedCommand(command.tokens)));
        ++ERR;
    }
    if (M->perlWaitFlag() != PerlJobState::Idle) {
        waitForPerl();
        if (!alive)
            return CommandStep::Gone;
    }
    // One failure per command, however many ways it was reported.
    if ((command.holdsVariables ? M->consoleErrorsWritten() : failureReports()) > reportsBefore)
        ++failures;
    if (ERR > 0 || CANCEL == 1 || QUITTING == 1)
        return CommandStep::EndRun;
    if (macroStopRequested())
        return CommandStep::Again; // reported at the top
    if (LOOPNEXT == 1) {
        LOOPNEXT = 0;
        if (!LOOP.empty()) {
            n = LOOPSTART + 1;
            LOOPVAL = LOOP.takeFirst();
            return CommandStep::Again;
        }
    }
    return CommandStep::Next;
}

bool Macro::runCommands(const bool& alive)
{
    PV = PD->PV;
    runCommands_.clear();
    runCommands_.resize(std::size_t(CMD.size()));
    runCommandsKept_ = 0;
    runHome_ = QDir::homePath();
    runVariables_ = &M->services().GV;
    steadyKnown_ = false;

    macroStopRequested() = false;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    int untilClockLook = commandsPerClockLook;
    showsStop_ = false;
    PlotAreaFollower plotArea;
    RunCommand scratch;
    bool& stopRequested = macroStopRequested();

    for (int n = 0; n < CMD.size();) {
        // Input that arrives meanwhile is handled now, not queued behind the
        // run: a press of Stop or Escape ends it, any other start of a run
        // beeps (runs do not nest).
        if (--untilClockLook <= 0) {
            untilClockLook = commandsPerClockLook;
            if (sinceTurn.elapsed() >= eventTurnMs) {
                showStopWhileRunning();
                releaseHeld();
                QCoreApplication::processEvents();
                if (!alive) {
                    macroStopRequested() = false;
                    return false;
                }
                steadyKnown_ = false;
                plotArea.forget();
                sinceTurn.restart();
            }
        }
        if (stopRequested) {
            macroMsg(QStringLiteral("Macro stopped\n"));
            CANCEL = 1;
            break;
        }
        OK = 0;
        M->reloadBufferList();
        RunCommand* decoded = runCommands_[std::size_t(n)].get();
        RunCommand& command = decoded ? *decoded : runCommand(n, scratch);
        const bool skipped = IFMODE == 1 && IFCOND == 0 && !isWord(command.tokens.first(), "else")
            && !isWord(command.tokens.first(), "endif");
        if (!skipped) {
            if (!command.holdsVariables)
                plotArea.forget();
            const CommandStep step = runStep(command, n, alive);
            if (step == CommandStep::Gone) {
                macroStopRequested() = false;
                return false;
            }
            if (step == CommandStep::EndRun)
                break;
            if (step == CommandStep::Again)
                continue;
        }
        plotArea.resize(PV);
        ++n;
    }

    holding_ = false;
    releaseHeld();
    runVariables_ = nullptr;
    macroStopRequested() = false;
    if (showsStop_ && M && !timerRunning() && MAP == PerlJobState::Idle)
        M->setExecuteButtonTitle(QStringLiteral("Execute"));
    showsStop_ = false;
    runCommands_.clear();
    runHome_.clear();
    return true;
}

void Macro::showStopWhileRunning()
{
    // Only a run that lasts: a short one would flicker the button.
    if (showsStop_ || !M)
        return;
    showsStop_ = true;
    M->setExecuteButtonTitle(QStringLiteral("Stop"));
}

int Macro::failureReports() const
{
    return (M ? M->consoleErrorsWritten() : 0) + outcomesReported_;
}

Macro::RunCommand& Macro::runCommand(int index, RunCommand& scratch)
{
    std::unique_ptr<RunCommand>& kept = runCommands_[std::size_t(index)];
    if (kept)
        return *kept;
    // A long macro run once through keeps no second copy of its text.
    RunCommand* command = &scratch;
    if (runCommandsKept_ < maxRunCommands) {
        kept = std::make_unique<RunCommand>();
        command = kept.get();
        ++runCommandsKept_;
    }
    command->tokens = CMD[index];
    command->admitted.clear();
    command->bodies.clear();
    command->holdsVariables = false;
    if (!command->tokens.isEmpty()) {
        const auto& forms = MacroCommandTable::instance().formsNamed(command->tokens.first());
        const int arguments = int(command->tokens.size()) - 1;
        for (const MacroCommandForm* form : forms) {
            if (!form->guard.admits(arguments))
                continue;
            command->admitted.push_back(form);
            // Most bodies are plain functions: called without the wrapper.
            const auto* function = form->body.target<void (*)(Macro&, const MacroCommandCall&)>();
            command->bodies.push_back(function ? *function : nullptr);
        }
        command->holdsVariables = !forms.empty()
            && std::all_of(forms.begin(), forms.end(),
                           [](const MacroCommandForm* form) { return form->holdsVariables; });
    }
    planArguments(*command);
    return *command;
}

void Macro::execute(const QStringList& tokens, int index)
{
    if (tokens.isEmpty())
        return;
    const std::shared_ptr<bool> alive = alive_;
    executeForms(MacroCommandTable::instance().formsNamed(tokens.first()), tokens, index, *alive);
}

bool Macro::formHasDocument(const MacroCommandForm& form, const QStringList& tokens)
{
    // The run's document has closed: a command that needs one cannot act,
    // and the run cannot go on as written.
    if (PD || !form.needsDocument)
        return true;
    OK = 1;
    macroError(QStringLiteral("No document for: %1\n").arg(echoedCommand(tokens)));
    ++ERR;
    return false;
}

void Macro::executeForms(const std::vector<const MacroCommandForm*>& forms, const QStringList& tokens,
                         int index, const bool& alive)
{
    const int arguments = int(tokens.size()) - 1;
    const int errorsBefore = ERR;
    for (const MacroCommandForm* form : forms) {
        if (!form->guard.admits(arguments))
            continue;
        if (!formHasDocument(*form, tokens))
            return;
        // The forms are those of the command's name: no second comparison.
        if (checkArguments(form->signature, form->minimum, tokens))
            form->body(*this, MacroCommandCall{tokens, index});
        if (!alive)
            return;
        // The run stops after this command anyway; further forms of the
        // word would only repeat the report.
        if (ERR > errorsBefore)
            break;
    }
}

void Macro::executeDecoded(RunCommand& command, int index, const bool& alive)
{
    // As executeForms, with the forms its arguments admit and their plans.
    const int errorsBefore = ERR;
    for (std::size_t f = 0; f < command.admitted.size(); ++f) {
        const MacroCommandForm& form = *command.admitted[f];
        if (!PD && !formHasDocument(form, command.tokens))
            return;
        if (checkPlanned(*command.plans[f], form, command.tokens)) {
            const MacroCommandCall call{command.tokens, index};
            if (const auto body = command.bodies[f])
                body(*this, call);
            else
                form.body(*this, call);
        }
        if (!alive)
            return;
        if (ERR > errorsBefore)
            break;
    }
}

void Macro::waitForPerl()
{
    if (M->perlWaitFlag() == PerlJobState::Running) {
        releaseHeld();
        // NaN would never run out; a day is as long as anybody waits.
        double limit = std::isnan(perltimeout) ? 10.0 : std::clamp(perltimeout, 0.0, 86400.0);
        const std::shared_ptr<bool> alive = alive_;
        QElapsedTimer clock;
        clock.start();
        while (M->perlWaitFlag() == PerlJobState::Running) {
            if (macroStopRequested()) {
                M->terminatePerlTask();
                break;
            }
            if (double(clock.elapsed()) / 1000.0 > limit) {
                M->terminatePerlTask();
                macroError(QStringLiteral("timeout on perl execution, you may set the timeout with "
                                          "'perltimeout <sec>', default is 10 sec"));
                break;
            }
            // The perl job hands its results over through the event loop. A
            // short turn: a macro that filters in a loop should not idle a
            // fifth of a second after every job.
            waitProcessingEvents(0.02);
            if (!*alive)
                return;
        }
    }
    // Only the run sets the flag to Running; clearing what is clear already
    // would be a write to shared memory at every command.
    if (M->perlWaitFlag() != PerlJobState::Idle)
        M->setPerlWaitFlag(PerlJobState::Idle);
}
