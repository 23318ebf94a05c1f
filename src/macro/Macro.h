#pragma once

// One stored automation script - name, source, Control-key shortcut and type
// - and the interpreter that runs it. A run of a type 0 macro has the
// tokeniser (perl with resources/perl/parsemacro.pl) split the source into
// commands, then executes them one by one on a document with if/else
// skipping, loops, a repeating timer, a wait for perl jobs that a command
// started, and the console of the host (MacroHost) for messages and errors.
// The first counted error ends the run after its command. Other failures (an
// import, export or read that failed, an operation that failed with its
// alert, an error written while the run goes on) are counted in `failures` as the commands hand them
// to the run (received(), macroError()); the run goes on after them. The run
// itself shows nothing: the host presents what the commands received.
//
// Fields are plain and public, as in the rest of the program: the command
// families (MacroCommandFamilies.h) read the argument slots and write the
// run state directly.

#include "macro/MacroLoopValues.h"
#include "macro/MacroTokeniser.h"
#include "macro/PerlJob.h"
#include "macro/PerlJobState.h"
#include "model/NumericVariables.h"
#include "platform/KeyedArchiver.h"

#include "platform/Outcome.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataBuffer;
class DocumentView;
class Expression;
class KeyedUnarchiver;
class MacroHost;
struct MacroCommandCall;
struct MacroCommandForm;
class QTimer;
class VexaDocument;

enum MacroType : int { MacroTypeLanguage = 0, MacroTypePerlImport = 1, MacroTypePerlFilter = 2 };

class Macro : public ArchivableObject {
public:
    static constexpr int SlotCount = 16;
    // The variables a run refreshes before every evaluation.
    static constexpr int RunVariableCount = 33;
    using Flag = std::uint8_t;

    Macro();
    Macro(const QString& name, const QString& source, int shortcut, int type);
    ~Macro() override;
    Macro(const Macro&) = delete;
    Macro& operator=(const Macro&) = delete;

    // --- the stored macro -----------------------------------------------------
    QString name;
    QString src;
    QString inlineperl; // the inline perl file of the current run; empty when none
    int shortcut = 0; // character code, 0 = none
    int colormode = 0; // 0: colour numbers are red, green, blue; else hue, saturation, brightness
    int type = MacroTypeLanguage;

    int macrotype() const { return type; }
    // Replaces the source with the file's text read as ISO Latin-1; failed
    // (source unchanged, with the reason) when the file cannot be read, is
    // no regular file or is larger than maxSourceBytes.
    Outcome loadFromFile(const QString& path);
    static constexpr qint64 maxSourceBytes = qint64(16) << 20;

    // The tokeniser started on the text of a macro file now, to run beside
    // the program's own start-up; nothing when the file cannot be read. A
    // macro given it takes its listing when its source and the tokeniser
    // script are still those it was started on, and tokenises anew
    // otherwise.
    static std::unique_ptr<MacroTokeniser> tokeniseFileAhead(const QString& path);
    void giveTokeniserAhead(std::unique_ptr<MacroTokeniser> tokeniser)
    {
        tokeniserAhead_ = std::move(tokeniser);
    }

    // Archive keys "name", "src", "shortcut", "type"; everything else is
    // rebuilt as on creation.
    QString className() const override { return QStringLiteral("Macro"); }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    static std::unique_ptr<Macro> initWithCoder(KeyedUnarchiver& coder);
    // Lets the unarchiver make Macro objects (the stored list, list files).
    static void registerArchiveClass(KeyedUnarchiver& coder);

    // --- the run --------------------------------------------------------------------
    MacroCommandList CMD; // the commands of the current run
    MacroHost* M = nullptr;
    VexaDocument* PD = nullptr;
    DocumentView* PV = nullptr;
    DataBuffer* DB = nullptr; // the buffer a command last worked on
    Flag OK = 0; // the current command's name matched a form
    int ERR = 0; // errors counted in this run; the first ends it
    int failures = 0; // commands of this run that failed (ERR's included)
    Flag CANCEL = 0;
    Flag QUITTING = 0; // quitapp ran: the run ends with the application
    Flag LOOPNEXT = 0;
    MacroLoopValues LOOP; // the loop values still to come
    int LOOPSTART = 0;
    double LOOPVAL = 0; // the variable "l"
    int LOOPMODE = 0; // 1 after loop, 3 after bufferloop or dataloop
    int LOOPBUFFER = 0;
    PerlJobState MAP = PerlJobState::Idle; // this macro's perl job
    Flag IFMODE = 0;
    Flag IFCOND = 0;
    double th = 0, tw = 0; // size of the text measured last
    double defr = 0, defg = 0, defb = 0;
    QString deffont = QStringLiteral("Helvetica");
    double deffontsize = 18.0;
    int timercount = 0;
    int timermaxcount = 0;
    double perltimeout = 10;

    // Runs for the host on its current document; by type, the perl bridge
    // or the macro language. The macro keeps working for that host (its
    // timer's runs, its perl jobs).
    void run(MacroHost& host);
    // The same on the given document (the "-m" launch option).
    void run(MacroHost& host, VexaDocument& document);
    // The run of a type 0 macro on PD for the host M (a new document when PD
    // is none or the first command is "new"); without a host, a beep. A run
    // whose document closes goes on: the commands that need none still run,
    // the others each end it with an error.
    void executeMacro();
    // The run goes on with the host's current document (none when it has
    // none), after the host opened or made one; true when there is one.
    bool followCurrent();
    // Makes the document current in the host, with its main document, and
    // the run goes on with it.
    void makeCurrent(VexaDocument* document, VexaDocument* main);
    // Whether the last run ended before its last command (an error or a
    // cancelled question).
    bool stopped() const { return ERR > 0 || CANCEL == 1; }
    // Whether it ended because the user said so (Stop, Cancel in ask or
    // input; in a run nobody watches, an input nobody can answer), with no
    // error before.
    bool cancelled() const { return ERR == 0 && CANCEL == 1; }
    // The command interpreter: tries every form of the command table.
    void execute(const QStringList& tokens, int index);

    // --- the perl bridge (MacroPerlBridge.cpp) -----------------------------------
    // The user's start or stop of a macro of type 2 or 1: with no job of
    // this macro running, a filter of the buffers selected in the buffer
    // list, or an import of a file chosen in the "Perl Import" panel; while
    // one runs, that job is stopped (its result is dropped); while a stop is
    // pending, a beep.
    void perlFilter();
    void perlImport();
    // Starts a job for a running macro on the document (nothing without
    // one): the filter of the buffers at the indices (ascending, those the
    // document has), or the import of the file. The host's wait flag (GMAP)
    // is Running until the job has ended and its result is applied.
    void perlFilterFromMacro(MacroHost& host, const std::vector<int>& indices, VexaDocument* document);
    void perlImportFromMacro(MacroHost& host, const QString& path, VexaDocument* document);
    // Applies what a job brought back to the document: new buffers and
    // variables, the rescale and replot; a failed run, a damaged result or
    // a missing document is reported instead and changes nothing. The log
    // and perl's warnings follow as messages after a successful run.
    static void parsePerlResult(MacroHost& host, VexaDocument* document, const PerlJob::Outcome& outcome);
    QPointer<PerlJob> task; // the perl job of this macro, while it runs

    // --- the timer --------------------------------------------------------------------
    // Starts the repeating timer that re-runs the macro every `seconds`
    // (kept between 1 ms and 24 days); nothing when one runs.
    void startTimer(double seconds);
    bool timerRunning() const;
    void doTimer();
    void stopTimer();
    // Runs of the timer that stopped or failed since the timer started.
    int failedTimedRuns = 0;
    // Called whenever the timer stops (its count reached, stoptimer, the
    // document closed): whoever waits for its runs learns they are over.
    std::function<void()> timerStopped;

    // --- console ---------------------------------------------------------------------------
    void macroError(const QString& text);
    void macroMsg(const QString& text);
    // What an operation of a command came to. A failure, or a done outcome
    // with a warning (Outcome::isReported), counts among the run's failures
    // and goes to the host to present; a refusal beeps; any other outcome
    // tells nothing. True when the outcome is done.
    bool received(const Outcome& outcome);
    // The host's beep; nothing without a host.
    void beep();
    static QColor errorColor();

    // --- arguments -----------------------------------------------------------------------------
    std::array<double, SlotCount> D{};
    std::array<int, SlotCount> I{};
    std::array<Flag, SlotCount> O{};
    QStringList S; // converted text of s and u arguments, empty for others
    QStringList SS; // tokens as delivered
    QStringList A; // AxisSet of the last a argument
    QStringList B; // BufferSet of the last b argument
    MacroLoopValues R; // LoopRange of the last r argument, made as it is taken

    // Matches a command form and parses its arguments into the slots.
    bool chk(const QString& name, const QString& signature, int minimum, const QStringList& tokens);
    // Evaluates text into D[slot] and I[slot]; a failure counts an error.
    bool expr(const QString& text, int slot, bool report);
    // Evaluates text; 0 on failure, which counts no error.
    double exprval(const QString& text, bool report);
    // Refreshes the run variables in the numeric variables and hands them
    // to the expression.
    void setupexpr(Expression& e);
    // Stores a numeric variable for a command of the run (setvar).
    void setVariable(const QString& variable, double value);
    QColor getColor(double c1, double c2, double c3) const;
    QColor getColor(double c1, double c2, double c3, double alpha) const;
    // The colour arguments of the commands, in their two forms: the word at
    // `slot` (a colour name, a palette number 0 to 15 or a hexadecimal code;
    // any other word is black), or the three numbers from `slot` on in the
    // colour mode, with the alpha at `alphaSlot` when that argument was
    // given. Numbers that are not all finite give no colour.
    QColor colorFromWord(int slot) const;
    std::optional<QColor> colorFromNumbers(int slot, int alphaSlot) const;
    // The members of the last a and b arguments: axis indices 0 to 3, and
    // indices of buffers the document has, in the order the argument gave.
    std::vector<int> axisIndices() const;
    std::vector<int> bufferIndices() const;
    // The s conversion: every "$name" of a string variable replaced by its
    // value (the longest name that fits wins), then every backslash-n made a
    // line feed. Nothing when the text would pass MacroText::maxLength.
    std::optional<QString> convertText(const QString& token) const;

    // A command as messages show it: its tokens, with a secret argument (the
    // password of mysqlimport) masked.
    static QString echoedCommand(const QStringList& tokens);

    // The truncation of a double to an int that the slots use: toward zero,
    // saturated, NaN as 0.
    static int truncated(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= double(INT_MAX))
            return INT_MAX;
        if (value <= double(INT_MIN))
            return INT_MIN;
        return int(value);
    }

    // --- the application's side ---------------------------------------------------------------------
    // A document is about to close: macros acting on it (or on one of its
    // sub-views) let go of it and their timers stop.
    static void documentWillClose(VexaDocument* document);
    // The host is going away: perl jobs it waits for are ended, and their
    // end reaches neither it nor a document.
    static void perlHostWillGoAway(MacroHost* host);
    // True while any macro run is going (also while it sleeps, waits for
    // perl or asks for input). Runs do not nest: a timer tick then is
    // dropped, another start beeps.
    static bool runInProgress();
    // The user's Stop (the Execute button while a run goes, Escape in the
    // macro window): the run in progress ends before its next command, a
    // wait or a wait for perl ends at once (the perl job is ended), and the
    // run counts as cancelled. Nothing when no run goes.
    static void requestStop();
    // Waits the seconds while the user interface stays responsive; a Stop
    // ends the wait early.
    static void waitProcessingEvents(double seconds);

    // The tokeniser script; empty means resources/perl/parsemacro.pl.
    static void setTokeniserScript(const QString& path);

private:
    std::unique_ptr<MacroTokeniser> tokeniserAhead_;
    void run(MacroHost& host, VexaDocument* document);
    // Errors the host's console took and outcomes the run received that
    // reported a failure or a warning, so far.
    int failureReports() const;
    int outcomesReported_ = 0;
    void refreshStringVariables();
    void buildAxisSet(const QString& token);
    void buildBufferSet(const QString& token);
    bool buildLoopRange(const QString& token, const QStringList& tokens);
    // The value of the expression text, or nothing with a failure whose
    // message is the expression's error.
    std::pair<std::optional<double>, Outcome> evaluate(const QString& text, bool report);
    void waitForPerl();
    void forgetDocument();
    // Whether a document is `document` or a sub-view inside it.
    static bool liesIn(VexaDocument* candidate, VexaDocument* document);
    void startPerlJob(PerlJob::Kind kind, const std::vector<int>& indices, const QString& path,
                      bool fromMacro);
    // Documents closing under running perl jobs.
    static void perlDocumentWillClose(VexaDocument* document);

    // The run has handed the event loop a turn: Execute reads Stop until
    // the run ends.
    void showStopWhileRunning();
    bool showsStop_ = false;

    // A command of the run as decoded once: its tokens, the forms of its
    // name, and for each form what its arguments need at every pass. Kept
    // for the commands a run reaches again (loops), up to a bound.
    struct ArgumentPlan;
    struct RunCommand {
        RunCommand();
        ~RunCommand();
        QStringList tokens;
        // The forms its number of arguments lets be tried, in order.
        std::vector<const MacroCommandForm*> admitted;
        std::vector<void (*)(Macro&, const MacroCommandCall&)>
            bodies; // each admitted form's, when a plain function
        // Its forms read no variable table and change no document: the
        // run may hold its variable writes back until somebody else looks.
        bool holdsVariables = false;
        std::vector<std::unique_ptr<ArgumentPlan>> plans; // one per admitted form
    };
    RunCommand& runCommand(int index, RunCommand& scratch);
    // The parts of a run (MacroRun.cpp). Each false return ends the run
    // where it stands; `alive` turns false when the macro itself is gone.
    // The listing of the tokeniser started on the source, into CMD; a
    // failure reported and counted.
    bool readCommands(MacroTokeniser& tokeniser);
    // The document the run works on: a new one when there is none or the
    // first command is "new" (which is then dropped); a beep when none.
    bool openRunDocument(const bool& alive);
    // The commands in order, with loops, branches, turns of the event loop
    // and Stop; the run's state is cleared after the last.
    bool runCommands(const bool& alive);
    // One command that is not skipped, and where the run goes after it.
    enum class CommandStep {
        Next, // the command after it
        Again, // the command at index n as it now stands (a loop's start, or Stop)
        EndRun, // an error, a cancel or quitapp
        Gone, // the macro went away meanwhile
    };
    CommandStep runStep(RunCommand& command, int& n, const bool& alive);
    void executeForms(const std::vector<const MacroCommandForm*>& forms, const QStringList& tokens, int index,
                      const bool& alive);
    // The same for a decoded command of the run.
    void executeDecoded(RunCommand& command, int index, const bool& alive);
    // Whether the form may run: false (counted) when the run's document has closed.
    bool formHasDocument(const MacroCommandForm& form, const QStringList& tokens);
    bool checkArguments(const QString& signature, int minimum, const QStringList& tokens);
    // The s conversion of an argument; nothing, reported and counted, past
    // the length cap.
    std::optional<QString> convertArgument(const QString& token, const QStringList& tokens);
    // The same check from the plan of the command's form.
    bool checkPlanned(ArgumentPlan& plan, const MacroCommandForm& form, const QStringList& tokens);
    // Makes the plan of each admitted form.
    static void planArguments(RunCommand& command);
    static std::unique_ptr<ArgumentPlan> makePlan(const MacroCommandForm& form, const QStringList& tokens);
    std::vector<std::unique_ptr<RunCommand>> runCommands_;
    int runCommandsKept_ = 0;
    QString runHome_; // the home directory, read once per run
    // The string variables as the last refresh left them, and what it showed.
    QHash<QString, QString> stringsSeen_;
    qint64 stringsSeenMs_ = -1;
    QString stringsSeenPattern_;
    QString stringsSeenHome_;

    // --- variables in numbered places (MacroVariablePlaces.cpp) ---
    // Every numeric variable the run reads or writes has a place here: the
    // run variables ("nb", "l", "lx", ...) the first RunVariableCount, then
    // each name as expressions and setvar first meet it. A place holds what
    // GV holds, or a newer value of the run's own that GV has not yet been
    // given (held). While a command that holds its writes runs, they stay
    // here; they reach GV before anything else may read it (another
    // command, the event loop, the run's end).
    struct VariablePlace {
        QString name;
        double value = 0;
        bool defined = false;
        bool held = false; // newer than GV
        std::uint64_t epoch = 0; // agrees with GV as of this epoch
    };
    struct CachedExpression;
    // Drops every place but those of the run variables.
    void resetPlaces();
    int placeOf(const QString& variable);
    // The value for an expression; false when the name is undefined.
    bool placeValue(int place, double& value)
    {
        const VariablePlace& p = places_[std::size_t(place)];
        if (!p.held && p.epoch != epoch_)
            lookUpPlace(place);
        value = p.value;
        return p.defined;
    }
    void lookUpPlace(int place);
    void putPlace(int place, double value)
    {
        VariablePlace& p = places_[std::size_t(place)];
        if ((p.held || p.epoch == epoch_) && p.defined && sameBits(p.value, value))
            return;
        p.value = value;
        p.defined = true;
        p.epoch = epoch_;
        if (!p.held)
            hold(place);
    }
    void hold(int place);
    static bool sameBits(double a, double b)
    {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    // The same text, known without comparing characters: shared data.
    static bool sameData(const QString& a, const QString& b)
    {
        return a.constData() == b.constData() && a.size() == b.size();
    }
    // The numeric variables (GV) of the host; the run looks them up once.
    NumericVariables* variables() const { return runVariables_ ? runVariables_ : hostVariables(); }
    NumericVariables* hostVariables() const;
    NumericVariables* runVariables_ = nullptr;
    // Writes the run variables into their places: those that do not change
    // while commands that hold their writes run are read once after any
    // other command.
    void refreshRunVariables();
    void noteForeignVariableChanges()
    {
        if (const NumericVariables* table = variables(); table && table->stamp() != stampSeen_)
            noteStamp(table->stamp());
    }
    void noteStamp(std::uint64_t stamp);
    void bind(CachedExpression& kept);
    std::optional<double> evaluateKept(CachedExpression& kept);
    struct PlannedArgument;
    bool evaluatePlanned(PlannedArgument& arg, bool report);
    // Hands GV (and the string variables, and the argument texts) what the
    // run held back.
    void releaseHeld();
    void releaseVariables();
    std::vector<VariablePlace> places_;
    QHash<QString, int> placeIndex_;
    std::vector<int> heldPlaces_; // in the order of their first write
    std::uint64_t epoch_ = 1; // advances with every change of GV not ours
    std::uint64_t stampSeen_ = 0; // GV's stamp after our last write or look
    std::uint64_t placesGeneration_ = 0; // advances when the places are dropped
    QString lastSetName_; // setvar's last name and its place
    int lastSetPlace_ = -1;
    QString inputText_; // "input" as last read, and its value
    double inputValue_ = 0;
    bool holding_ = false; // the command running holds its writes
    bool steadyKnown_ = false; // the run variables that such commands cannot change are in place
    bool stringsHeld_ = false; // a command matched without refreshing the string variables
    // The argument slots are those of an earlier command, not yet emptied.
    bool slotsLeftOver_ = false;
    // Number slots from which on D and I may hold an earlier command's
    // values, and up to which; emptied when anything else may look.
    int slotsExactBelow_ = SlotCount;
    int slotsWrittenBelow_ = 0;
    void emptySlots();
    QHash<QString, std::shared_ptr<CachedExpression>> kept_;

    QTimer* T1 = nullptr; // owned; see stopTimer
    std::shared_ptr<bool> alive_;
};
