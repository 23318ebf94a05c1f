// The application controller: current document, text and graphic tracking,
// closing documents, variables, intervals, the shared warnings and input,
// the refresh, Undo/Redo, and the launch options.

#include "app/Manager.h"
#include "AppFixtures.h"
#include "app/AlertDialogs.h"
#include "app/DocumentWindowQt.h"
#include "app/InspectorHost.h"
#include "app/InspectorPanel.h"
#include "app/MacroEditor.h"
#include "app/SideTableView.h"
#include "macro/Macro.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "util/NumberFormat.h"
#include "view/GraphWidget.h"
#include "view/VexaView.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Text box whose positioning and redraw hooks do nothing, so it can be made current or held in a
// document's T list without any layout or drawing taking place.
class FakeText : public TextBoxItem {
public:
    void doAutoPos() override { }
    void setNeedsDisplay() override { }
};

// Graphic item with nothing overridden; the tests use it only as a pointer the controller tracks
// as current, or as an entry in a document's G list.
class FakeGraphic : public GraphicItem { };

// Inspector panel that counts calls: setup calls in its own field, update calls through a counter
// the test owns, so the test can read the update count even when it only holds the registration
// lambda and not the panel.
class CountingPanel : public InspectorPanel {
public:
    // The counter behind updates must outlive the panel, because every update writes through this
    // pointer.
    explicit CountingPanel(int* updates)
            : updates_(updates)
            , view_(new QWidget)
    {
    }
    // Always the same widget, made at construction, so the refresh test can compare the inspector
    // frame's current widget against it across switches.
    QWidget* view() override { return view_; }
    void setup() override { ++setups; }
    // The refresh test compares this count before and after the controller's update to see whether
    // the panel on show was refreshed.
    void update() override { ++*updates_; }
    // Expected to stay at 1 after the panel is shown twice, which shows the panel is made and set
    // up once, then kept.
    int setups = 0;

private:
    int* updates_;
    QWidget* view_;
};

// Builds a buffer with x = i and y = i*i; for example, buffer(3, ...) holds (0,0), (1,1) and
// (2,4). The comment is what the data panes show for the buffer.
std::unique_ptr<DataBuffer> buffer(int points, const QString& comment)
{
    auto b = std::make_unique<DataBuffer>();
    for (int i = 0; i < points; ++i)
        b->addDoubleValue(i, i * i);
    b->setComment(comment);
    return b;
}

// A document window that is never shown.
VexaDocument& openHidden(Manager& m, int buffers = 0)
{
    // Buffer i gets i + 2 points and the comment "b<i>", so three buffers hold 2, 3 and 4 points
    // with comments b0, b1 and b2. The refresh tests rely on buffer 2 having 4 points.
    auto d = std::make_unique<VexaDocument>();
    for (int i = 0; i < buffers; ++i)
        d->DB.push_back(buffer(i + 2, QStringLiteral("b%1").arg(i)));
    return m.openDocument(std::move(d), false)->document();
}

using AppFixtures::writeScratch;

} // namespace

// The document is made current together with its main document. The "document" string variable
// follows the file of the current document's window.
TEST(ManagerTracking, CurrentDocumentTextAndGraphic)
{
    Manager m;
    VexaDocument& one = openHidden(m);
    VexaDocument& two = openHidden(m);
    // This path is what the "document" string variable picks up once this document becomes
    // current.
    Manager::windowOf(&two)->setFilePath(QStringLiteral("/data/two.vexa"));

    m.setCurrentDoc(&two, &two);
    EXPECT_EQ(m.current.document, &two);
    EXPECT_EQ(m.current.main, &two);
    EXPECT_EQ(m.current.drawing, &two);
    EXPECT_EQ(m.SV.value("document"), QStringLiteral("/data/two.vexa"));
    // A window with no file keeps the variable defined but empty, instead of removing it or
    // leaving the previous path behind.
    m.setCurrentDoc(&one, &one);
    EXPECT_TRUE(m.SV.contains("document"));
    EXPECT_TRUE(m.SV.value("document").isEmpty()); // a new document has no file

    // Text and graphic: at most one is current; a new current document
    // clears both.
    FakeText text;
    FakeGraphic graphic;
    // The text box and the graphic exclude each other: setting one clears the other, and setting
    // the text to null clears only the text.
    m.setCurrentText(&text);
    EXPECT_EQ(m.current.text, &text);
    m.setCurrentGraphic(&graphic);
    EXPECT_EQ(m.current.graphic, &graphic);
    EXPECT_EQ(m.current.text, nullptr);
    m.setCurrentText(&text);
    EXPECT_EQ(m.current.text, &text);
    EXPECT_EQ(m.current.graphic, nullptr);
    m.setCurrentText(nullptr);
    EXPECT_EQ(m.current.text, nullptr);
    m.setCurrentGraphic(&graphic);
    // Making a document current again clears both items, even when it is the same document that
    // was already current.
    m.setCurrentDoc(&two, &two);
    EXPECT_EQ(m.current.text, nullptr);
    EXPECT_EQ(m.current.graphic, nullptr);

    // Half an answer is no answer: everything is cleared.
    m.setCurrentDoc(&one, nullptr);
    EXPECT_EQ(m.current.document, nullptr);
    EXPECT_EQ(m.current.main, nullptr);
    EXPECT_EQ(m.current.drawing, nullptr);
    // Without a current document items are ignored.
    m.setCurrentText(&text);
    m.setCurrentGraphic(&graphic);
    EXPECT_EQ(m.current.text, nullptr);
    EXPECT_EQ(m.current.graphic, nullptr);
}

TEST(ManagerTracking, AClosedDocumentLeavesNoPointerBehind)
{
    Manager m;
    DocumentWindowQt* w1 = m.openDocument(std::make_unique<VexaDocument>(), false);
    DocumentWindowQt* w2 = m.openDocument(std::make_unique<VexaDocument>(), false);
    VexaDocument& main = w1->document();
    VexaDocument& other = w2->document();
    // startPD follows the most recently opened document; after two opens it is the second.
    EXPECT_EQ(m.startPD, &other);

    // A sub-view of the first document is current; its text box and a
    // graphic of the main document are the current items in turn.
    auto sub = std::make_unique<VexaDocument>();
    // subview and MPD link the sub-view to its main document. Moving it into main.SPD makes the
    // main document its owner, so destroying the first window must also clear pointers into the
    // sub-view.
    sub->subview = 1;
    sub->MPD = &main;
    sub->T.push_back(std::make_unique<FakeText>());
    VexaDocument* s = sub.get();
    main.SPD.push_back(std::move(sub));
    main.G.push_back(std::make_unique<FakeGraphic>());
    // The sub-view is current and the first document is its main document; the text box made
    // current next belongs to the sub-view.
    m.setCurrentDoc(s, &main);
    m.setCurrentText(s->T.front().get());
    ASSERT_NE(m.current.text, nullptr);
    // Set directly to mark another window's document as the drawing one, so the test can see that
    // only pointers into the destroyed document are cleared.
    m.current.drawing = &other; // the other window drew last

    // Destroyed without a close (the application ends): only what belongs
    // to the first document is let go of.
    delete w1;
    EXPECT_EQ(m.current.document, nullptr);
    EXPECT_EQ(m.current.main, nullptr);
    EXPECT_EQ(m.current.text, nullptr);
    EXPECT_EQ(m.current.drawing, &other);
    EXPECT_EQ(m.startPD, &other);
    EXPECT_EQ(m.documents().size(), 1u);

    // The graphic of a closing document, the start document and the drawing
    // document all go when its window closes.
    other.G.push_back(std::make_unique<FakeGraphic>());
    m.setCurrentDoc(&other, &other);
    m.setCurrentGraphic(other.G.front().get());
    // close() clears the current graphic, the drawing document and startPD at once, and
    // documents() empties at once. windows() only empties once the posted DeferredDelete events
    // are delivered.
    w2->close();
    EXPECT_EQ(m.current.document, nullptr);
    EXPECT_EQ(m.current.graphic, nullptr);
    EXPECT_EQ(m.current.drawing, nullptr);
    EXPECT_EQ(m.startPD, nullptr);
    EXPECT_TRUE(m.documents().empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.windows().empty());
}

TEST(ManagerTracking, ClosingADocumentLetsGoOfWhateverOfItIsCurrentOrHeld)
{
    // Each thing that can be current or held, set up on the closing
    // document; a macro or timer also on another one, which it keeps. (A
    // closing window leaves nothing current whichever document was, and
    // none of these hidden windows follows it.)
    enum class Held { TextBox, Graphic, SubviewDocument, MacroDocument, TimerDocument };
    // held is what points into a document; onClosing says whether that document belongs to the
    // window being closed or to the other, hidden one.
    struct Case {
        const char* name;
        Held held;
        bool onClosing;
    };
    const Case cases[] = {
        {"current text box", Held::TextBox, true},
        {"current graphic", Held::Graphic, true},
        {"current sub-view document", Held::SubviewDocument, true},
        {"a macro's document", Held::MacroDocument, true},
        {"a macro's other document", Held::MacroDocument, false},
        {"a running timer's document", Held::TimerDocument, true},
        {"a running timer's other document", Held::TimerDocument, false},
    };
    // Each case gets its own controller and windows, so nothing current or held carries over from
    // an earlier case.
    for (const Case& c : cases) {
        const bool onClosing = c.onClosing;
        const std::string name = c.name;
        Manager m;
        DocumentWindowQt* closing = m.openDocument(std::make_unique<VexaDocument>(), false);
        VexaDocument& other = openHidden(m);
        VexaDocument& owner = onClosing ? closing->document() : other;
        // The macro is never run. The macro cases set M and PD by hand, and the timer case only
        // starts the timer with 3600 and checks that it runs.
        Macro macro(QStringLiteral("held"), QStringLiteral("echo 1"), 0, MacroTypeLanguage);
        m.setCurrentDoc(&owner, &owner);
        switch (c.held) {
        case Held::TextBox:
            owner.T.push_back(std::make_unique<FakeText>());
            m.setCurrentText(owner.T.front().get());
            ASSERT_NE(m.current.text, nullptr) << name;
            break;
        case Held::Graphic:
            owner.G.push_back(std::make_unique<FakeGraphic>());
            m.setCurrentGraphic(owner.G.front().get());
            ASSERT_NE(m.current.graphic, nullptr) << name;
            break;
        case Held::SubviewDocument: {
            auto sub = std::make_unique<VexaDocument>();
            sub->subview = 1;
            sub->MPD = &owner;
            // The pointer stays valid after the unique_ptr moves into SPD, so the sub-view can be
            // made current before its owner takes it.
            m.setCurrentDoc(sub.get(), &owner);
            owner.SPD.push_back(std::move(sub));
            break;
        }
        case Held::MacroDocument:
            // With M pointing at the controller, closing the owner's window is expected to null
            // PD. A macro held on the other document keeps its PD.
            macro.M = &m;
            macro.PD = &owner;
            break;
        case Held::TimerDocument:
            macro.M = &m;
            macro.PD = &owner;
            // A running timer on the closing document must be stopped along with clearing PD; on
            // the other document it keeps running.
            macro.startTimer(3600);
            ASSERT_TRUE(macro.timerRunning()) << name;
            break;
        }

        closing->close();

        // In every case the pointer survives exactly when it points into the document that stays
        // open.
        switch (c.held) {
        case Held::TextBox:
            EXPECT_EQ(m.current.text != nullptr, !onClosing) << name;
            break;
        case Held::Graphic:
            EXPECT_EQ(m.current.graphic != nullptr, !onClosing) << name;
            break;
        // A current sub-view of the closing document takes all three document pointers with it,
        // since its main and drawing documents are the closing one.
        case Held::SubviewDocument:
            EXPECT_EQ(m.current.document != nullptr, !onClosing) << name;
            EXPECT_EQ(m.current.main != nullptr, !onClosing) << name;
            EXPECT_EQ(m.current.drawing != nullptr, !onClosing) << name;
            break;
        case Held::MacroDocument:
            EXPECT_EQ(macro.PD != nullptr, !onClosing) << name;
            break;
        case Held::TimerDocument:
            EXPECT_EQ(macro.PD != nullptr, !onClosing) << name;
            EXPECT_EQ(macro.timerRunning(), !onClosing) << name;
            break;
        }
        // Only when the closed document was current must the "document" variable be emptied.
        if (onClosing) {
            EXPECT_TRUE(m.SV.value(QStringLiteral("document")).isEmpty()) << name;
        }
        // The timer is stopped and deferred deletes are delivered before the next case, so no
        // timer or half-deleted window outlives this case's controller.
        macro.stopTimer();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ManagerVariables, SetVarReplacesAndReachesExpressions)
{
    Manager m;
    VexaDocument& d = openHidden(m, 1); // buffer 0 has 2 points
    m.setCurrentDoc(&d, &d);
    // Setting k twice replaces the value instead of adding an entry, leaving one variable with the
    // value 3.
    m.setVar(QStringLiteral("k"), 2);
    m.setVar(QStringLiteral("k"), 3);
    EXPECT_EQ(m.GV.size(), 1);
    EXPECT_EQ(m.GV.value("k"), 3);

    // The function generator evaluates with the controller's variables and
    // the document functions (points(0) reads the current document).
    d.functionGenerator(0, 0, 2, 3, QStringLiteral("k*x + points(0)"));
    ASSERT_EQ(d.bufferCount(), 2);
    const DataBuffer& made = *d.DB.back();
    ASSERT_EQ(made.nop(), 3);
    EXPECT_DOUBLE_EQ(made.yDoubleValueAt(2), 3 * 2 + 2);
}

TEST(ManagerValues, TimeToVal)
{
    // Colon parts run right to left as seconds, minutes, hours and days: "1:1:1:1" is 86400 + 3600
    // + 60 + 1 = 90061. Five parts give 0. Single letters are a week, 30 days or 365 days in
    // either case. A comma reads as a decimal point. An empty or unknown text gives 0.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"1:30", 90},     {"2:0:0", 7200}, {"1:0:0:0", 86400}, {"W", 604800},
        {"w", 604800},    {"m", 2592000},  {"M", 2592000},     {"y", 31536000},
        {"Y", 31536000},  {"45", 45},      {"1,5", 1.5},       {"0:1.5", 1.5},
        {"1:2:3:4:5", 0}, {"", 0},         {"wk", 0},          {"1:1:1:1", 90061},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(timeToVal(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(ManagerWarnings, BothAxisPairsAndNoSelection)
{
    Manager m;
    ScriptedAlerts alerts;
    // Returns true while a single axis pair is chosen. With both pairs chosen it shows one alert
    // with only an Ok button and returns false.
    EXPECT_TRUE(m.axisBothWarn());
    m.axisPairChoice()->button(PairBoth)->setChecked(true);
    EXPECT_EQ(m.axis12(), PairBoth);
    EXPECT_FALSE(m.axisBothWarn());
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, "Both Axis Selected");
    EXPECT_EQ(alerts.requests()[0].message, "for this operation axis 1 or 2 (not both) must be selected");
    EXPECT_EQ(alerts.requests()[0].buttons, QStringList{"Ok"});

    // No document: a beep, no alert.
    EXPECT_FALSE(m.noSelectWarn());
    EXPECT_EQ(alerts.beeps(), 1);
    EXPECT_EQ(alerts.requests().size(), 1u);

    VexaDocument& d = openHidden(m, 3);
    m.setCurrentDoc(&d, &d);
    // Queues the index of the button the next alert answers with: 1 is Cancel, which leaves the
    // selection empty and returns false.
    alerts.answer(1); // Cancel
    EXPECT_FALSE(m.noSelectWarn());
    ASSERT_EQ(alerts.requests().size(), 2u);
    EXPECT_EQ(alerts.requests()[1].title, "No Buffer Selected");
    EXPECT_EQ(alerts.requests()[1].message, "please select at least on buffer in the Data Inspector");
    EXPECT_EQ(alerts.requests()[1].buttons, (QStringList{"Select All", "Cancel"}));
    EXPECT_TRUE(m.selectedBufferRows().empty());

    // Select All selects every buffer row and makes the warning pass. A later call with a
    // selection in place passes without asking.
    alerts.answer(0); // Select All
    EXPECT_TRUE(m.noSelectWarn());
    EXPECT_EQ(m.selectedBufferRows(), (std::vector<int>{0, 1, 2}));
    // With a selection nothing is asked.
    EXPECT_TRUE(m.noSelectWarn());
    EXPECT_EQ(alerts.requests().size(), 3u);
}

TEST(ManagerTools, AToolChangeShowsItsInspectorAndResetsTheView)
{
    // Normalisation tools warn when both axis pairs are chosen; bgsub opens the same inspector
    // without warning.
    const struct {
        const char* tool;
        const char* inspector; // on show afterwards
        bool warns; // with both axis pairs chosen
    } cases[] = {
        {"normx", "normalize", true}, {"NormY", "normalize", true},  {"bgsub", "normalize", false},
        {"legend", "legend", false},  {"graphic", "graphic", false}, {"text", "text", false},
        {"zoom", "general", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        Manager m;
        ScriptedAlerts alerts;
        VexaDocument& d = openHidden(m);
        m.setCurrentDoc(&d, &d);
        FakeText text;
        m.setCurrentText(&text);
        m.axisPairChoice()->button(PairBoth)->setChecked(true);
        auto* view = dynamic_cast<VexaView*>(d.PV);
        ASSERT_NE(view, nullptr);
        // Set so the test can see that a tool change resets it to 0.
        view->haveoloc = 1;

        // The mode is chosen first, then the change is announced. The announcement shows the
        // inspector, warns, clears the current text box and resets haveoloc.
        m.selectMouseMode(QString::fromLatin1(c.tool));
        m.mouseModeDidChange(nullptr);
        EXPECT_EQ(m.inspectors().selectedKey(), QString::fromLatin1(c.inspector));
        EXPECT_EQ(alerts.requests().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(alerts.requests()[0].title, "Both Axis Selected");
        }
        EXPECT_EQ(m.current.text, nullptr);
        EXPECT_EQ(view->haveoloc, 0);
        EXPECT_NE(m.mouseTool(), Tool::None);
        // The tool is looked up by the upper-cased name, so "NormY" and "normx" both resolve.
        EXPECT_EQ(m.mouseTool(), toolNamed(QString::fromLatin1(c.tool).toUpper()));
    }
}

TEST(ManagerInput, AnswersAndCancelsGoToTheInputVariable)
{
    Manager m;
    ScriptedAlerts alerts;
    // The queued answer is stored in the "input" string variable, and the next question opens with
    // it as the default text.
    alerts.answerInput(QStringLiteral("12.5"));
    EXPECT_TRUE(m.getInput(QStringLiteral("step?")));
    EXPECT_EQ(m.SV.value("input"), QStringLiteral("12.5"));
    // The field opens with the last answer; confirming it keeps it.
    EXPECT_TRUE(m.getInput(QStringLiteral("again?")));
    ASSERT_EQ(alerts.inputRequests().size(), 2u);
    EXPECT_EQ(alerts.inputRequests()[1].message, "again?");
    EXPECT_EQ(alerts.inputRequests()[1].defaultText, "12.5");
    EXPECT_EQ(m.SV.value("input"), QStringLiteral("12.5"));
    // A cancelled question leaves no stale answer.
    alerts.cancelInput();
    EXPECT_FALSE(m.getInput(QStringLiteral("once more?")));
    EXPECT_TRUE(m.SV.value("input").isEmpty());
}

TEST(ManagerRefresh, UpdateRefreshesPanelOnShowTablesAndFields)
{
    Manager m;
    int general = 0, normalize = 0;
    CountingPanel* made = nullptr;
    // Factories are called on the first showing of their key; made records the panel so its view
    // and setup count can be checked.
    m.inspectors().registerInspector(QStringLiteral("general"), [&](PanelContext&) {
        auto p = std::make_unique<CountingPanel>(&general);
        made = p.get();
        return p;
    });
    m.inspectors().registerInspector(QStringLiteral("normalize"), [&](PanelContext&) {
        return std::make_unique<CountingPanel>(&normalize);
    });

    // Made on its first showing, set up once, kept.
    m.switchInspector(QStringLiteral("general"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m.inspectors().frame()->currentWidget(), made->view());
    // With no factory registered for "style", the frame shows the placeholder and no panel is made
    // for that key.
    m.switchInspector(QStringLiteral("style"));
    EXPECT_EQ(m.inspectors().frame()->currentWidget(), m.inspectors().placeholder()); // nothing registered
    EXPECT_EQ(m.inspectors().panel(InspectorKey::Style), nullptr);
    m.switchInspector(QStringLiteral("general"));
    EXPECT_EQ(made->setups, 1);
    EXPECT_EQ(m.inspectors().panel(InspectorKey::General), made);
    EXPECT_EQ(m.inspectors().frame()->currentWidget(), made->view());
    EXPECT_EQ(m.inspectors().selectedKey(), QStringLiteral("general"));

    VexaDocument& d = openHidden(m, 3);
    // Buffer 2 is current, so the fields read its index, its 4 points and the comment "b2".
    d.current = 2;
    m.setCurrentDoc(&d, &d);
    const int before = general;
    // One update refreshes the panel on show exactly once.
    m.update();
    EXPECT_EQ(general, before + 1);
    EXPECT_EQ(m.dataPanes().dataBuffer->text(), QStringLiteral("2"));
    EXPECT_EQ(m.dataPanes().dataPoints->text(), QStringLiteral("4"));
    EXPECT_EQ(m.dataPanes().dataComment->text(), QStringLiteral("b2"));
    EXPECT_EQ(m.bufferTable()->model()->rowCount(), 3);
    // The point table stays empty while hidden. Once shown it has 5 rows: buffer 2's four points
    // and one row for adding.
    EXPECT_EQ(m.pointTable()->model()->rowCount(), 0); // hidden: the points wait
    AppFixtures::showPointTable(m);
    EXPECT_EQ(m.pointTable()->model()->rowCount(), 5); // four points and "add"

    // A selection outlives a reload; buffers added later are not selected.
    m.bufferTable()->selectRow(1);
    // The reload keeps row 1 selected and leaves the appended buffer unselected. The points field
    // then reads 0, which the test expects after the empty buffer is added.
    d.newBuffer();
    EXPECT_EQ(m.bufferTable()->model()->rowCount(), 4);
    EXPECT_EQ(m.selectedBufferRows(), std::vector<int>{1});
    EXPECT_EQ(m.dataPanes().dataPoints->text(), QStringLiteral("0"));

    // The normalize panel on show keeps what was typed into it.
    m.switchInspector(QStringLiteral("normalize"));
    const int shown = normalize;
    // Updating while the normalize panel is on show does not call its update, so text typed into
    // it is not overwritten.
    m.update();
    EXPECT_EQ(normalize, shown);

    // A document without buffers empties the fields.
    d.DB.clear();
    m.update();
    EXPECT_TRUE(m.dataPanes().dataBuffer->text().isEmpty());
    EXPECT_TRUE(m.dataPanes().dataComment->text().isEmpty());
    EXPECT_EQ(m.bufferTable()->model()->rowCount(), 0);
}

TEST(ManagerMenus, UndoRedoFollowTheCurrentDocument)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument& a = openHidden(m);
    VexaDocument& b = openHidden(m);
    m.setCurrentDoc(&a, &a);
    EXPECT_FALSE(m.menus().undo->isEnabled());

    // Scaling pair 1 to x 0..10 pushes an undo step. Closing the implicit group makes the step
    // available, which enables Undo.
    a.scale(Pair1, 0, 10, 0, 20, true, false);
    a.undoManager().closeImplicitGroup();
    EXPECT_TRUE(m.menus().undo->isEnabled());
    EXPECT_FALSE(m.menus().redo->isEnabled());

    // Another current document: its (empty) history.
    m.setCurrentDoc(&b, &b);
    EXPECT_FALSE(m.menus().undo->isEnabled());
    // Undo works on the current document's history: with the empty document current it beeps and
    // leaves a's scale untouched.
    m.undo();
    EXPECT_EQ(alerts.beeps(), 1);
    EXPECT_EQ(a.xmax1, 10);

    m.setCurrentDoc(&a, &a);
    m.menus().undo->trigger();
    // Undo restores 1 on both axes, the scale the new document had before, and enables Redo.
    EXPECT_EQ(a.xmax1, 1);
    EXPECT_EQ(a.ymax1, 1);
    EXPECT_TRUE(m.menus().redo->isEnabled());
    m.menus().redo->trigger();
    EXPECT_EQ(a.xmax1, 10);

    // Rescale and zoom need a document.
    m.setCurrentDoc(nullptr, nullptr);
    m.rescale(nullptr);
    m.upscale();
    m.downscale();
    EXPECT_EQ(alerts.beeps(), 4);
}

TEST(ManagerMenus, ExportsAndImportsGoThroughThePanels)
{
    Manager m;
    ScriptedAlerts alerts;
    DocumentWindowQt* w = m.openDocument(std::make_unique<VexaDocument>(), false);
    w->resize(400, 300);
    VexaDocument& d = w->document();
    m.setCurrentDoc(&d, &d);

    QStringList answers;
    std::vector<FilePanels::Request> asked;
    // The answerer records each request and returns whatever answers holds at that moment; an
    // empty list is a cancelled panel.
    m.filePanels().setAnswerer([&](const FilePanels::Request& r) {
        asked.push_back(r);
        return answers;
    });

    // Cancelled: nothing is written.
    m.savePDF();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Save document as PDF"));
    EXPECT_EQ(asked[0].suffix, QStringLiteral("pdf"));

    const QString pdf = TestSupport::scratchDir() + QStringLiteral("/menu.pdf");
    answers = {pdf};
    m.savePDF();
    EXPECT_GT(QFile(pdf).size(), 0);

    const QString data = writeScratch(QStringLiteral("menu.txt"), "1 2 3\n2 4 6\n3 6 9\n");
    answers = {data};
    // A file with three columns gives one buffer per value column. The import also stores the
    // file's folder as the PATH default for the next panel.
    m.importFile();
    EXPECT_EQ(d.bufferCount(), 2); // x and two value columns
    EXPECT_EQ(UserDefaults::standard().stringForKey("PATH"), TestSupport::scratchDir());
    EXPECT_TRUE(alerts.requests().empty());
}

// --- launch ------------------------------------------------------------------------

namespace {

// Records the launch steps and what the start document looked like at each.
class LaunchProbe : public Manager {
public:
    QStringList log;
    bool macroSucceeds = true;
    int terminatedWith = -1;

protected:
    // Logs the path, whether both the start document's window and the inspector window are hidden,
    // and the "file" variable, or "-" when it is not set yet, then imports for real.
    ImportOutcome importStartFile(VexaDocument& d, const QString& path) override
    {
        log << QStringLiteral("import %1 hidden=%2 file=%3")
                   .arg(path)
                   .arg(hiddenNow(d))
                   .arg(SV.contains("file") ? SV.value("file") : QStringLiteral("-"));
        return Manager::importStartFile(d, path);
    }
    // Logs the "file" variable, the start document's buffer count and whether it is current. When
    // macroSucceeds is set the macro file is never read; otherwise the base class tries to read
    // it.
    Outcome runMacroFile(VexaDocument& d, const QString& path) override
    {
        log << QStringLiteral("macro %1 file=%2 buffers=%3 current=%4")
                   .arg(path, SV.value("file"))
                   .arg(d.bufferCount())
                   .arg(current.document == &d);
        if (macroSucceeds)
            return Outcome::done();
        return Manager::runMacroFile(d, path);
    }
    // Records the status and what is still open instead of ending the process, so the test can go
    // on checking.
    void terminate(int status) override
    {
        log << QStringLiteral("terminate %1 windows=%2 current=%3")
                   .arg(status)
                   .arg(documents().size())
                   .arg(current.document != nullptr);
        terminatedWith = status;
    }

private:
    // 1 only when the document has a window and neither that window nor the inspector window is
    // visible.
    int hiddenNow(VexaDocument& d)
    {
        DocumentWindowQt* w = windowOf(&d);
        return w && !w->isVisible() && !inspectorWindow()->isVisible();
    }
};

// The command line of a test run, in the argument domain for one launch.
class CommandLine {
public:
    // The arguments are read as preferences for as long as this object lives.
    explicit CommandLine(const QStringList& arguments)
    {
        UserDefaults::standard().setArgumentDomain(arguments);
    }
    // The InitialDocument preference is removed too, since a case may set it and later controllers
    // would otherwise open a start document.
    ~CommandLine()
    {
        UserDefaults::standard().clearArgumentDomain();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("InitialDocument"));
    }
};

} // namespace

TEST(ManagerLaunch, OptionsApplyToTheStartDocumentInOrder)
{
    const QString data = writeScratch(QStringLiteral("launch.txt"), "1 10\n2 20\n3 30\n");
    ScriptedAlerts alerts;
    CommandLine line({"-q", "YES", "-m", "run.mac", "-f", "name", "-i", data, "-h", "Yes"});
    LaunchProbe m;
    // The options are given out of order but applied in a fixed one: import, then macro, then
    // quit. At import "-f" is not yet in "file", and by the macro it is. The two-column file has
    // become one buffer.
    m.applicationDidFinishLaunching();

    const QStringList expected = {
        QStringLiteral("import %1 hidden=1 file=-").arg(data),
        QStringLiteral("macro run.mac file=name buffers=1 current=1"),
        QStringLiteral("terminate 0 windows=0 current=0"),
    };
    EXPECT_EQ(m.log, expected);
    EXPECT_TRUE(m.launchOptions().hidden);
    EXPECT_TRUE(m.launchOptions().quit);
    // Checked as the launch leaves them, whatever the options.
    EXPECT_EQ(m.warnings, 1);
    EXPECT_DOUBLE_EQ(m.epicstimeout, 3.0);
    EXPECT_EQ(qgetenv("EPICS_CA_MAX_ARRAY_BYTES"), QByteArray("65536"));
    EXPECT_TRUE(alerts.requests().empty());
}

TEST(ManagerLaunch, FailedOptionsGiveAFailingStatus)
{
    ScriptedAlerts alerts;
    CommandLine line(
        {"-i", TestSupport::scratchDir() + "/absent.txt", "-m", "run.mac", "-h", "yes", "-q", "yes"});
    // macroSucceeds is false, so the base class tries to read run.mac, which does not exist, and
    // fails after the missing import has already failed.
    LaunchProbe m;
    m.macroSucceeds = false;
    ::testing::internal::CaptureStderr();
    m.applicationDidFinishLaunching();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.terminatedWith, 1);
    EXPECT_EQ(m.exitStatus(), 1);
    EXPECT_NE(err.find("cannot import"), std::string::npos) << err;
    EXPECT_NE(err.find("vexa: cannot read the macro file run.mac: no such file"), std::string::npos) << err;
    // The macro still ran its turn after the failed import, and the quit came last.
    ASSERT_EQ(m.log.size(), 3);
    EXPECT_TRUE(m.log[2].startsWith("terminate 1"));
}

TEST(ManagerLaunch, WhichOptionsOpenAStartDocument)
{
    const struct {
        QStringList arguments;
        bool initialDocument;
        int documents;
        bool fileVariable;
        bool hidden;
    } cases[] = {
        {{"-f", "only"}, false, 0, false, false}, // -f alone asks for none
        {{"-f", "only"}, true, 1, true, false}, // the preference does
        {{"-h", "no"}, false, 0, false, false}, // only "yes" counts
        {{"-h", "YES"}, false, 1, false, true},   {{}, false, 0, false, false},
    };
    // A start document is opened only by the InitialDocument preference or by "-h" with a
    // case-insensitive "yes"; "-f" alone sets no "file" variable. No case quits, so terminate
    // stays at -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CommandLine line(c.arguments);
        if (c.initialDocument)
            UserDefaults::standard().setValue(QStringLiteral("InitialDocument"), true);
        LaunchProbe m;
        m.applicationDidFinishLaunching();
        EXPECT_EQ(int(m.documents().size()), c.documents);
        EXPECT_EQ(m.SV.contains("file"), c.fileVariable);
        EXPECT_EQ(m.terminatedWith, -1);
        if (c.documents) {
            // The opened start document is current, and its window's visibility follows "-h", as
            // does the inspector window's.
            EXPECT_EQ(m.current.document, m.startPD);
            EXPECT_EQ(Manager::windowOf(m.current.document)->isVisible(), !c.hidden);
        }
        EXPECT_EQ(m.inspectorWindow()->isVisible(), !c.hidden);
    }
}

namespace {

// The rows the selection holds, in order.
std::vector<int> rowsOf(const QItemSelectionModel* selection)
{
    // selectedRows() gives no order, so the rows are sorted before being compared.
    std::vector<int> rows;
    for (const QModelIndex& i : selection->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(ManagerDataPanes, AHiddenRunMakesNoneAndTheyShowItsStateWhenMade)
{
    // The script leaves five buffers. Buffers 0, 1 and 3 are hidden, and "duplicate 1" adds buffer
    // 4. Selecting the rows that were unselected gives {2, 4}, and buffer 1, with 3 points and the
    // comment "squares", becomes current.
    const QString macro = writeScratch(QStringLiteral("panes.mac"),
                                       "newbuffer\nnewbuffer\nnewbuffer\nnewbuffer\n"
                                       "addvalue 1 1 1\naddvalue 1 2 4\naddvalue 1 3 9\n"
                                       "setcomment 1 squares\n"
                                       "select 3,1,0\nhide selected\nduplicate 1\n"
                                       "select unselected\nsetcurrent 1\n");
    ScriptedAlerts alerts;
    CommandLine line({"-m", macro, "-h", "yes"});
    Manager m;
    // "-h yes" runs the macro with the windows hidden, and no "-q" leaves the controller running
    // for the checks.
    m.applicationDidFinishLaunching();
    ASSERT_NE(m.current.document, nullptr);
    VexaDocument& d = *m.current.document;
    EXPECT_EQ(m.console().errors(), 0);
    ASSERT_EQ(d.bufferCount(), 5);
    for (int i : {0, 1, 3})
        EXPECT_FALSE(d.DB[std::size_t(i)]->show) << i;
    EXPECT_TRUE(d.DB[2]->show);
    EXPECT_EQ(m.selectedBufferRows(), (std::vector<int>{2, 4}));
    // A point picked on the graph.
    m.selectPointRow(2);
    EXPECT_EQ(m.selectedPointRows(), std::vector<int>{2});

    // Nothing of the panes was made.
    EXPECT_FALSE(m.dataPanesMade());
    EXPECT_TRUE(m.dataPaneViews().isEmpty());
    EXPECT_TRUE(m.inspectorWindow()->findChildren<SideTableView*>().isEmpty());
    EXPECT_EQ(m.inspectorWindow()->findChild<QStackedWidget*>(QStringLiteral("DataFrame")), nullptr);

    // Made now, they show the selections, the current buffer and the pane
    // chosen at launch.
    const Manager::DataPanes& p = m.dataPanes();
    ASSERT_TRUE(m.dataPanesMade());
    EXPECT_EQ(p.inspectorTable->selectionModel(), m.bufferSelection());
    EXPECT_EQ(rowsOf(p.inspectorTable->selectionModel()), (std::vector<int>{2, 4}));
    EXPECT_EQ(p.dataTable->selectionModel(), m.pointSelection());
    EXPECT_EQ(rowsOf(p.dataTable->selectionModel()), std::vector<int>{2});
    EXPECT_EQ(p.dataBuffer->text(), QStringLiteral("1"));
    EXPECT_EQ(p.dataPoints->text(), QStringLiteral("3"));
    EXPECT_EQ(p.dataComment->text(), QStringLiteral("squares"));
    EXPECT_EQ(p.DataFrame->currentWidget(), p.DataBufferView);
    // Later calls return the same panes instead of building them again.
    EXPECT_EQ(&m.dataPanes(), &p);
    EXPECT_EQ(m.dataPaneViews().size(), 4);

    // What the user selects in the tables is the controller's selection.
    p.inspectorTable->selectRow(3);
    EXPECT_EQ(m.selectedBufferRows(), std::vector<int>{3});
    p.dataTable->clearSelection();
    EXPECT_TRUE(m.selectedPointRows().empty());
    EXPECT_TRUE(alerts.requests().empty());
}

TEST(ManagerDataPanes, ShowingTheInspectorWindowMakesThemWithThePaneChosenBefore)
{
    const struct {
        const char* how;
        std::function<void(Manager&)> show;
    } cases[] = {
        {"showInspector", [](Manager& m) { m.showInspector(); }},
        {"the window shown", [](Manager& m) { m.inspectorWindow()->show(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Manager m;
        VexaDocument& d = openHidden(m, 3);
        d.current = 2;
        m.setCurrentDoc(&d, &d);
        // The pane chosen before the panes exist is only remembered. Showing the window builds the
        // panes with that pane on show.
        m.switchDataView(QStringLiteral("macro"));
        EXPECT_FALSE(m.dataPanesMade());
        EXPECT_EQ(m.dataPane(), QStringLiteral("macro"));
        c.show(m);
        ASSERT_TRUE(m.dataPanesMade());
        const Manager::DataPanes& p = m.dataPanes();
        EXPECT_EQ(p.MacroView, m.macroEditor()->view());
        EXPECT_EQ(p.DataFrame->currentWidget(), p.MacroView);
        EXPECT_TRUE(p.MacroView->isVisible());
        EXPECT_EQ(p.dataComment->text(), QStringLiteral("b2"));
        m.switchDataView(QStringLiteral("data"));
        EXPECT_TRUE(p.dataTable->isVisible());
        EXPECT_EQ(p.dataTable->model()->rowCount(), 5); // four points and "add"
        // Hidden again so the next case starts from the same state.
        m.inspectorWindow()->hide();
    }
}

TEST(ManagerMenus, SaveAndOpenKeepTheFileWithTheWindow)
{
    Manager m;
    ScriptedAlerts alerts;
    DocumentWindowQt* w = m.openDocument(std::make_unique<VexaDocument>(), false);
    VexaDocument& d = w->document();
    d.DB.push_back(buffer(5, QStringLiteral("kept")));
    m.setCurrentDoc(&d, &d);

    const QString path = TestSupport::scratchDir() + QStringLiteral("/saved.vexa");
    int panels = 0;
    // Every panel answers the same path, so the count shows whether a panel was asked at all.
    m.filePanels().setAnswerer([&](const FilePanels::Request&) {
        ++panels;
        return QStringList{path};
    });
    // A document without a file asks where to save it.
    ASSERT_TRUE(m.saveDocument());
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(w->filePath(), path);
    EXPECT_EQ(m.SV.value("document"), path);
    EXPECT_FALSE(w->isWindowModified());
    // Then it saves in place.
    ASSERT_TRUE(m.saveDocument());
    EXPECT_EQ(panels, 1);

    // The panel answers a file that is already open, so its window is reused instead of a second
    // one being opened.
    m.openDocumentFile(); // the panel answers the saved file: already open
    EXPECT_EQ(m.windows().size(), 1u);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // After the window is closed and destroyed, the same file opens in a new window with the saved
    // buffer's comment and 5 points.
    m.openDocumentFile();
    ASSERT_EQ(m.windows().size(), 1u);
    DocumentWindowQt* opened = m.windows().front();
    EXPECT_EQ(opened->filePath(), path);
    ASSERT_EQ(opened->document().bufferCount(), 1);
    EXPECT_EQ(opened->document().DB.front()->comment, QStringLiteral("kept"));
    EXPECT_EQ(opened->document().DB.front()->nop(), 5);
    m.setCurrentDoc(&opened->document(), &opened->document());
    EXPECT_EQ(m.SV.value("document"), path);
    EXPECT_TRUE(alerts.requests().empty());
}

TEST(ManagerDialogs, MessageBoxesAndTheInputDialogAnswerByIndexAndText)
{
    // The dialogs of a run with windows, answered by "clicking" them.
    const Alert::Handler previous = Alert::setHandler(AlertDialogs::handler());
    // The action is queued with a zero timeout, so it runs inside the modal dialog's event loop,
    // after the dialog has become the active modal widget.
    auto whenModal = [](std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [act] {
            if (QWidget* w = QApplication::activeModalWidget())
                act(w);
        });
    };
    whenModal([](QWidget* w) {
        for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
            if (b->text() == QStringLiteral("Cancel"))
                b->click();
    });
    // The answer is the index of the clicked button in the list given, so Cancel gives 1.
    EXPECT_EQ(Alert::run("No Buffer Selected", "m", {"Select All", "Cancel"}), 1);

    whenModal([](QWidget* w) {
        auto* dialog = static_cast<QInputDialog*>(w);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("old"));
        dialog->setTextValue(QStringLiteral("7"));
        dialog->accept();
    });
    // The field opens with the default text, and accepting returns what was typed; a rejected
    // dialog gives nullopt instead of an empty string.
    EXPECT_EQ(Alert::input("Input", "value?", "old"), std::optional<QString>("7"));

    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(Alert::input("Input", "value?"), std::nullopt);
    Alert::setHandler(previous);
}

// --- closing edited documents ------------------------------------------------------------

namespace {

// A controller whose end of the run is only recorded.
class QuitProbe : public Manager {
public:
    // Counts terminations instead of ending the process, so the quit tests can check whether
    // quitting went through.
    int terminations = 0;
    void terminate(int) override { ++terminations; }

protected:
    // The launch's macro edits the start document.
    Outcome runMacroFile(VexaDocument& d, const QString&) override
    {
        d.replot();
        return Outcome::done();
    }
};

// An edited document in a window that is never shown; the controller is told
// windows are visible, as in a run on a desktop.
DocumentWindowQt* editedWindow(Manager& m)
{
    // Replotting after adding a buffer marks the window modified; the closing tests assert this
    // before they close it.
    DocumentWindowQt* w = m.openDocument(std::make_unique<VexaDocument>(), false);
    w->document().DB.push_back(buffer(3, QStringLiteral("work")));
    w->document().replot();
    return w;
}

// Delivers posted DeferredDelete events, so windows that closed are destroyed and their QPointers
// become null.
void flushDeletes()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(ManagerClosing, AnEditedWindowAsksAndFollowsTheAnswer)
{
    const QString target = TestSupport::scratchDir() + QStringLiteral("/closing.vexa");
    // answer is the button chosen at the question, and panelGivesFile is whether the Save As panel
    // asked for an untitled document returns a file.
    struct Case {
        const char* name;
        bool edited;
        int answer; // 0 Save, 1 Don't Save, 2 Cancel
        bool panelGivesFile; // the Save As panel of an untitled document
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"unedited", false, 2, false, true, false},
        {"don't save", true, 1, false, true, false},
        {"cancel", true, 2, false, false, false},
        {"save", true, 0, true, true, true},
        {"save, panel cancelled", true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        Manager m;
        m.setWindowsVisible(true);
        // The alert answers with the case's button index; an unedited window must close without
        // using it.
        ScriptedAlerts alerts{c.answer};
        int panels = 0;
        m.filePanels().setAnswerer([&](const FilePanels::Request& r) {
            ++panels;
            EXPECT_EQ(r.kind, FilePanels::Request::Save);
            return c.panelGivesFile ? QStringList{target} : QStringList{};
        });
        DocumentWindowQt* w
            = c.edited ? editedWindow(m) : m.openDocument(std::make_unique<VexaDocument>(), false);
        ASSERT_EQ(w->isWindowModified(), c.edited);
        // Becomes null once the window is destroyed, which is how the test tells whether the close
        // went through.
        QPointer<DocumentWindowQt> alive(w);

        // File > Close on the current document, as the user would.
        m.setCurrentDoc(&w->document(), &w->document());
        m.closeDocument();
        flushDeletes();

        if (c.edited) {
            ASSERT_EQ(alerts.requests().size(), 1u);
            const Alert::Request& q = alerts.requests().front();
            // An untitled document is named "Untitled" in both the title and the message.
            EXPECT_EQ(q.title, QStringLiteral("Untitled"));
            EXPECT_TRUE(q.message.contains(QStringLiteral("Untitled")));
            EXPECT_EQ(q.buttons, (QStringList{"Save", "Don't Save", "Cancel"}));
        } else {
            EXPECT_TRUE(alerts.requests().empty());
        }
        EXPECT_EQ(alive.isNull(), c.closes);
        EXPECT_EQ(m.windows().size(), c.closes ? 0u : 1u);
        // A panel appears only when Save is chosen for an edited, untitled document. A cancelled
        // panel keeps the window open and unsaved, as Cancel does.
        EXPECT_EQ(panels, c.answer == 0 && c.edited ? 1 : 0);
        EXPECT_EQ(QFile::exists(target), c.written);
        if (!c.closes) {
            EXPECT_TRUE(alive->isWindowModified());
            EXPECT_EQ(m.current.main, &alive->document()); // still open and usable
        }
    }
    QFile::remove(target);
}

TEST(ManagerClosing, ASavedDocumentIsSavedInPlaceAndNamedInTheQuestion)
{
    const QString path = TestSupport::scratchDir() + QStringLiteral("/named.vexa");
    Manager m;
    m.setWindowsVisible(true);
    // Two Save answers are queued, though only the close below is expected to ask.
    ScriptedAlerts alerts{0, 0};
    int panels = 0;
    m.filePanels().setAnswerer([&](const FilePanels::Request&) {
        ++panels;
        return QStringList{path};
    });
    DocumentWindowQt* w = editedWindow(m);
    m.setCurrentDoc(&w->document(), &w->document());
    // The first save asks through the panel and ties the window to named.vexa. The file is then
    // removed so the test can see whether closing writes it again.
    ASSERT_TRUE(m.saveDocument());
    EXPECT_FALSE(w->isWindowModified()); // a save clears the mark
    QFile::remove(path);

    w->document().DB[0]->setComment(QStringLiteral("changed"));
    w->document().replot();
    ASSERT_TRUE(w->isWindowModified());
    // Another document is current when the window is closed: the save still
    // writes this one, to its own file, without a panel.
    DocumentWindowQt* other = m.openDocument(std::make_unique<VexaDocument>(), false);
    m.setCurrentDoc(&other->document(), &other->document());
    // The Save answer writes this window's document to its own file, although another document is
    // current, and no panel is asked; the question uses the file's name.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests().front().title, QStringLiteral("named.vexa"));
    EXPECT_TRUE(alerts.requests().front().message.contains(QStringLiteral("named.vexa")));
    flushDeletes();
    QFile::remove(path);
}

TEST(ManagerClosing, QuitAsksForEachEditedWindowAndCancelStopsIt)
{
    QuitProbe m;
    m.setWindowsVisible(true);
    // The first edited window gets Don't Save and the second gets Cancel, which stops the quit
    // before the third is asked about; the clean window closes without a question.
    ScriptedAlerts alerts{1, 2};
    QPointer<DocumentWindowQt> first(editedWindow(m));
    QPointer<DocumentWindowQt> clean(m.openDocument(std::make_unique<VexaDocument>(), false));
    QPointer<DocumentWindowQt> second(editedWindow(m));
    QPointer<DocumentWindowQt> third(editedWindow(m));

    m.quit(); // Don't Save, then Cancel
    flushDeletes();
    EXPECT_EQ(alerts.requests().size(), 2u);
    EXPECT_EQ(m.terminations, 0);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(clean.isNull());
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(third.isNull()); // never asked about

    // Two more Don't Save answers let the next quit close the remaining two edited windows and
    // terminate once.
    alerts.answer(1);
    alerts.answer(1);
    m.quit();
    flushDeletes();
    EXPECT_EQ(alerts.requests().size(), 4u);
    EXPECT_EQ(m.terminations, 1);
    EXPECT_TRUE(m.windows().empty());
}

TEST(ManagerClosing, ClosesTheProgramMakesNeverAsk)
{
    // Every queued answer is Cancel, so any question asked would also block a close; the test
    // expects none to be asked.
    ScriptedAlerts alerts{2, 2, 2, 2};
    {
        // A macro's close and quit commands.
        QuitProbe m;
        m.setWindowsVisible(true);
        QPointer<DocumentWindowQt> closed(editedWindow(m));
        // A macro's close and quit close edited windows without asking, even with windows marked
        // visible.
        m.closeDocumentWindow(&closed->document());
        editedWindow(m);
        editedWindow(m);
        m.terminateApplication();
        flushDeletes();
        EXPECT_TRUE(closed.isNull());
        EXPECT_TRUE(m.windows().empty());
        EXPECT_EQ(m.terminations, 1);
    }
    {
        // Nobody can see the windows (the offscreen platform of the tests).
        QuitProbe m;
        QPointer<DocumentWindowQt> w(editedWindow(m));
        EXPECT_TRUE(w->close());
        editedWindow(m);
        m.quit();
        flushDeletes();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(m.terminations, 1);
    }
    {
        // "-q yes" with the start document edited by the launch's macro.
        CommandLine line(
            {QStringLiteral("-m"), QStringLiteral("edit.mac"), QStringLiteral("-q"), QStringLiteral("yes")});
        // "-q yes" after the launch macro has edited the start document quits without asking;
        // QuitProbe's macro only replots, so edit.mac is never read.
        QuitProbe m;
        m.setWindowsVisible(true);
        m.applicationDidFinishLaunching();
        ASSERT_EQ(m.terminations, 1);
        flushDeletes();
        EXPECT_TRUE(m.windows().empty());
    }
    EXPECT_TRUE(alerts.requests().empty());
}
