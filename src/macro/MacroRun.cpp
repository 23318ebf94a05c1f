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

void Macro::run(MacroHost& host)
{
    run(host, host.services().PD);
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

    // Owns the temporary files until the run ends.
    MacroTokeniser tokeniser;
    if (!tokeniser.run(src, tokeniserScriptOverride())) {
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
        return;
    }
    inlineperl = tokeniser.listing().inlinePerl;
    CMD = tokeniser.takeCommands();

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

    const bool startsWithNew = isWord(CMD.first().first(), "new");
    if (!PD || startsWithNew) {
        M->newDocument();
        if (!*alive)
            return;
        PD = M->services().PD;
        if (startsWithNew)
            CMD.removeFirst();
    }
    if (!PD || CMD.isEmpty()) {
        beep();
        return;
    }
    PV = PD->PV;
    runCommands_.clear();
    runHome_ = QDir::homePath();

    macroStopRequested() = false;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    int untilClockLook = commandsPerClockLook;
    showsStop_ = false;
    const auto endRun = [&] {
        macroStopRequested() = false;
        if (showsStop_ && M && !timerRunning() && MAP == PerlJobState::Idle)
            M->setExecuteButtonTitle(QStringLiteral("Execute"));
        showsStop_ = false;
    };

    for (int n = 0; n < CMD.size();) {
        // Input that arrives meanwhile is handled now, not queued behind the
        // run: a press of Stop or Escape ends it, any other start of a run
        // beeps (runs do not nest).
        if (--untilClockLook <= 0) {
            untilClockLook = commandsPerClockLook;
            if (sinceTurn.elapsed() >= eventTurnMs) {
                showStopWhileRunning();
                QCoreApplication::processEvents();
                if (!*alive) {
                    macroStopRequested() = false;
                    return;
                }
                sinceTurn.restart();
            }
        }
        if (macroStopRequested()) {
            macroMsg(QStringLiteral("Macro stopped\n"));
            CANCEL = 1;
            break;
        }
        OK = 0;
        M->reloadBufferList();
        const RunCommand command = runCommand(n);
        const bool skipped = IFMODE == 1 && IFCOND == 0 && !isWord(command.tokens.first(), "else")
            && !isWord(command.tokens.first(), "endif");
        if (!skipped) {
            const int reportsBefore = failureReports();
            if (!command.tokens.isEmpty())
                executeForms(*command.forms, command.tokens, n);
            if (!*alive) {
                macroStopRequested() = false;
                return;
            }
            if (!OK) {
                macroError(QStringLiteral("Unkown command: %1\n").arg(echoedCommand(command.tokens)));
                ++ERR;
            }
            waitForPerl();
            if (!*alive) {
                macroStopRequested() = false;
                return;
            }
            // One failure per command, however many ways it was reported.
            if (failureReports() > reportsBefore)
                ++failures;
            if (ERR > 0 || CANCEL == 1 || QUITTING == 1)
                break;
            if (macroStopRequested())
                continue; // reported at the top
            if (LOOPNEXT == 1) {
                LOOPNEXT = 0;
                if (!LOOP.empty()) {
                    n = LOOPSTART + 1;
                    LOOPVAL = LOOP.takeFirst();
                    continue;
                }
            }
        }
        if (auto* view = dynamic_cast<VexaView*>(PV))
            view->resize();
        ++n;
    }

    endRun();
    runCommands_.clear();
    runHome_.clear();
    // A document closed by the run (or under it) has nothing left to redraw.
    if (PD)
        PD->replot();
    // The tokeniser removes the source file and the inline perl file.
    inlineperl.clear();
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

Macro::RunCommand Macro::runCommand(int index)
{
    if (const auto it = runCommands_.constFind(index); it != runCommands_.constEnd())
        return it.value();
    RunCommand command;
    command.tokens = CMD[index];
    if (!command.tokens.isEmpty())
        command.forms = &MacroCommandTable::instance().formsNamed(command.tokens.first());
    // A long macro run once through keeps no second copy of its text.
    if (runCommands_.size() < maxRunCommands)
        runCommands_.insert(index, command);
    return command;
}

void Macro::execute(const QStringList& tokens, int index)
{
    if (tokens.isEmpty())
        return;
    executeForms(MacroCommandTable::instance().formsNamed(tokens.first()), tokens, index);
}

void Macro::executeForms(const std::vector<const MacroCommandForm*>& forms, const QStringList& tokens,
                         int index)
{
    const std::shared_ptr<bool> alive = alive_;
    const int arguments = int(tokens.size()) - 1;
    const int errorsBefore = ERR;
    for (const MacroCommandForm* form : forms) {
        if (!form->guard.admits(arguments))
            continue;
        // The run's document has closed: a command that needs one cannot
        // act, and the run cannot go on as written.
        if (!PD && form->needsDocument) {
            OK = 1;
            macroError(QStringLiteral("No document for: %1\n").arg(echoedCommand(tokens)));
            ++ERR;
            return;
        }
        // The forms are those of the command's name: no second comparison.
        if (checkArguments(form->signature, form->minimum, tokens))
            form->body(*this, MacroCommandCall{tokens, index});
        if (!*alive)
            return;
        // The run stops after this command anyway; further forms of the
        // word would only repeat the report.
        if (ERR > errorsBefore)
            break;
    }
}

void Macro::waitForPerl()
{
    if (M->perlWaitFlag() == PerlJobState::Running) {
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
    M->setPerlWaitFlag(PerlJobState::Idle);
}
