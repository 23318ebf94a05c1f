// The launch: command-line options, preferences, the start document and the
// options applied to it.

#include "app/Manager.h"

#include "app/AlertDialogs.h"
#include "app/DocumentWindowQt.h"
#include "app/ExampleGraph.h"
#include "app/HelpBrowser.h"
#include "app/InspectorHost.h"
#include "io/AsciiImport.h"
#include "io/EPICSImport.h"
#include "macro/Macro.h"
#include "model/VexaDocument.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>

#include <cstdio>

namespace {

bool isYes(const QString& value)
{
    return value.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool Manager::hiddenRunRequested(const QStringList& arguments)
{
    // The same pairing as the user-defaults argument domain: "-key value",
    // the last pair of a key wins.
    bool hidden = false;
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            if (a == QStringLiteral("-h"))
                hidden = isYes(arguments[i + 1]);
            ++i;
        }
    }
    return hidden;
}

bool Manager::readOptions()
{
    const UserDefaults& d = UserDefaults::standard();
    options_.macroFile = d.stringForKey(QStringLiteral("m"));
    options_.importFile = d.stringForKey(QStringLiteral("i"));
    options_.fileName = d.stringForKey(QStringLiteral("f"));
    options_.hidden = isYes(d.stringForKey(QStringLiteral("h")));
    options_.quit = isYes(d.stringForKey(QStringLiteral("q")));
    return !options_.macroFile.isEmpty() || !options_.importFile.isEmpty() || !options_.fileName.isEmpty()
        || d.contains(QStringLiteral("h")) || d.contains(QStringLiteral("q"));
}

bool Manager::startDocumentWanted() const
{
    return !options_.macroFile.isEmpty() || !options_.importFile.isEmpty() || options_.hidden
        || options_.quit;
}

bool Manager::windowsShown() const
{
    const QString platform = QGuiApplication::platformName();
    return !options_.hidden && platform != QStringLiteral("offscreen")
        && platform != QStringLiteral("minimal");
}

void Manager::applicationDidFinishLaunching()
{
    readOptions();

    // Questions need someone to answer them. Without windows they go to
    // standard error (the platform's default); a modal box nobody can see
    // would hang the run.
    if (windowsShown() && !dialogsInstalled_) {
        previousAlerts_ = Alert::setHandler(AlertDialogs::handler());
        dialogsInstalled_ = true;
    }

    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.contains(QStringLiteral("PATH")))
        defaults.setValue(QStringLiteral("PATH"), QStringLiteral("~/"));

    initPreferences();
    // A hidden run never shows a panel: the general one is built when first
    // shown, not at start.
    if (!options_.hidden)
        inspectors_->show(InspectorKey::General);
    switchDataView(QStringLiteral("databuffer"));

    if (helpView_)
        helpView_->showContents();

    epicstimeout = 3.0;
    EPICSImport::setLaunchEnvironment();

    if (prefs_.initialDocument || startDocumentWanted())
        newDocumentWindow();

    warnings = 1;

    if (!startPD)
        return;
    VexaDocument* start = startPD;
    setCurrentDoc(start, start);
    if (options_.hidden) {
        if (DocumentWindowQt* w = windowOf(start))
            w->hide();
        inspector_->hide();
    }
    // Each step checks that the start document is still open: a step may
    // close it.
    if (!options_.importFile.isEmpty() && startPD == start) {
        const ImportOutcome imported = importStartFile(*start, options_.importFile);
        tellImport(*start, imported);
        if (!imported.ok())
            reportLaunchError(
                QStringLiteral("cannot import %1: %2")
                    .arg(options_.importFile,
                         imported.message().isEmpty() ? QStringLiteral("no data read") : imported.message()));
    }
    if (!options_.fileName.isEmpty() && startPD == start)
        SV.insert(QStringLiteral("file"), options_.fileName);
    if (!options_.macroFile.isEmpty() && startPD == start) {
        if (const Outcome ran = runMacroFile(*start, options_.macroFile); !ran.ok())
            reportLaunchError(ran.message().isEmpty()
                                  ? QStringLiteral("the macro file %1 failed").arg(options_.macroFile)
                                  : ran.message());
    }
    if (options_.quit) {
        if (const Outcome timed = finishLaunchTimer(); !timed.ok())
            reportLaunchError(timed.message());
        if (DocumentWindowQt* w = windowOf(current.document))
            w->closeWithoutAsking();
        terminate(exitStatus_);
    }
}

void Manager::openLaunchRequest(const LaunchRequest& request)
{
    // As the start that handed it over would have done on its own.
    if (!request.importFile.isEmpty()) {
        if (DocumentWindowQt* w = newDocumentWindow()) {
            VexaDocument& d = w->document();
            setCurrentDoc(&d, &d);
            // The start that asked has ended: what went wrong (also a file
            // that is missing or holds no numbers) is told here.
            const ImportOutcome imported = importStartFile(d, request.importFile);
            if (imported.ok()) {
                tellImport(d, imported);
            } else {
                Alert::show(
                    Outcome::failed(imported.message().isEmpty()
                                        ? QStringLiteral("No data was read from %1").arg(request.importFile)
                                        : imported.message(),
                                    imported.title()));
                for (const QString& text : imported.notices())
                    notice(&d, text);
            }
        }
    } else if (request.example) {
        if (auto [example, built] = ExampleGraph::build(*this, ExampleGraph::examplesDirectory()); example)
            openDocument(std::move(example), !options_.hidden);
        else
            Alert::show(built);
    }
    openFiles(request.files);
}

ImportOutcome Manager::importStartFile(VexaDocument& document, const QString& path)
{
    // The fixed settings of the option: numbers picked out of each line,
    // x in the first column, dates recognised.
    ASCIIImport::ImportOptions options;
    options.path = path;
    return ASCIIImport::importFile(document, options);
}

void Manager::setLaunchTokeniser(std::unique_ptr<MacroTokeniser> tokeniser)
{
    launchTokeniser_ = std::move(tokeniser);
}

Outcome Manager::runMacroFile(VexaDocument& document, const QString& path)
{
    auto fail = [](const QString& message) { return Outcome::failed(message); };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(
            QStringLiteral("cannot read the macro file %1: %2")
                .arg(path, info.exists() ? QStringLiteral("not a file") : QStringLiteral("no such file")));
    auto macro = std::make_unique<Macro>();
    if (const Outcome loaded = macro->loadFromFile(path); !loaded.ok())
        return fail(QStringLiteral("cannot read the macro file: %1").arg(loaded.message()));
    macro->name = info.fileName();
    macro->giveTokeniserAhead(std::move(launchTokeniser_));

    launchMacro_ = std::move(macro);
    launchMacro_->run(*this, document);
    // Whoever ran the file must not be told it went well when any command
    // failed, also where the run went on after the failure. A cancelled run
    // did not do all it was written to do either (an input in a run nobody
    // watches is cancelled): it fails too, saying so.
    if (launchMacro_->cancelled())
        return fail(QStringLiteral("the macro file %1 was cancelled before its end").arg(path));
    if (launchMacro_->stopped())
        return fail(QStringLiteral("the macro file %1 stopped with an error").arg(path));
    if (const int failures = launchMacro_->failures; failures > 0)
        return fail(QStringLiteral("the macro file %1 finished with %2 %3")
                        .arg(path)
                        .arg(failures)
                        .arg(failures == 1 ? QStringLiteral("failure") : QStringLiteral("failures")));
    return Outcome::done();
}

Outcome Manager::finishLaunchTimer()
{
    Macro* macro = launchMacro_.get();
    if (!macro || !macro->timerRunning())
        return Outcome::done();
    // The run asked the application to quit: that is its end.
    if (macro->QUITTING == 1) {
        macro->stopTimer();
        return Outcome::done();
    }
    // Quitting now would end the timed runs before they began, and the
    // run would look complete.
    if (macro->timermaxcount <= 0) {
        macro->stopTimer();
        return Outcome::failed(
            QStringLiteral("the macro file %1 started a timer without an end, which a run that quits cannot "
                           "wait for (give it a count: timer seconds count)")
                .arg(options_.macroFile));
    }
    QEventLoop wait;
    macro->timerStopped = [&wait] { wait.quit(); };
    wait.exec();
    macro->timerStopped = nullptr;
    // The loop ended with the timer still going: the application is
    // quitting. A timed run that asked for that (quitapp) ended as it
    // meant to; otherwise the runs left are not done.
    if (macro->timerRunning()) {
        const bool asked = macro->QUITTING == 1;
        macro->stopTimer();
        if (!asked)
            return Outcome::failed(QStringLiteral("the timer of the macro file %1 was stopped before its end")
                                       .arg(options_.macroFile));
    }
    if (const int failed = macro->failedTimedRuns; failed > 0)
        return Outcome::failed(QStringLiteral("the macro file %1 failed in %2 of its timed runs")
                                   .arg(options_.macroFile)
                                   .arg(failed));
    return Outcome::done();
}

void Manager::reportLaunchError(const QString& message)
{
    exitStatus_ = 1;
    const QByteArray line = (QStringLiteral("vexa: ") + message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    if (dialogsInstalled_)
        Alert::run(QStringLiteral("Vexa"), message);
}

void Manager::terminate(int status)
{
    QCoreApplication::exit(status);
}

bool Manager::windowsVisible() const
{
    return windowsVisibleOverride_.value_or(windowsShown());
}

void Manager::quit()
{
    // Windows go first, so every document is let go of in order. Each
    // close may ask about unsaved changes; a window that stays open means
    // the user wants to keep working.
    for (DocumentWindowQt* w : windows())
        if (!w->close())
            return;
    terminate(exitStatus_);
}
