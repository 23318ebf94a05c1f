// The inspector host on a fake panel context: panels made once on their first
// show, the frame and its note, which panels follow a refresh, edits held back
// while a panel is switched, and texts that are no inspector key.

#include "app/InspectorHost.h"
#include "app/FontChange.h"
#include "app/InspectorPanel.h"
#include "app/PanelContext.h"
#include "app/TextFormat.h"
#include "model/ManagerServices.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A context that counts what the host asks of it.
class FakeContext final : public PanelContext {
public:
    // Every document, item and window accessor gives nullptr, so the host and panels run with no
    // document; only the counters and the edit flag below hold state.
    VexaDocument* currentDocument() const override { return nullptr; }
    VexaDocument* mainDocument() const override { return nullptr; }
    TextBoxItem* currentText() const override { return nullptr; }
    GraphicItem* currentGraphic() const override { return nullptr; }
    DocumentWindowQt* windowOf(VexaDocument*) const override { return nullptr; }
    // Variables come from this context's own ManagerServices, so no Manager is needed.
    NumericVariables& numericVariables() override { return services.GV; }
    const ManagerServices& variableScope() const override { return services; }
    void showInspectorFrame(bool, const QString&) override { }
    // Counts the refreshes the host asks of its context.
    void refresh() override { ++refreshes; }
    FontChange& fontRelay() override { return relay; }
    TextFormat& textFormat() override { return format; }
    // The shared standard defaults, so the LastInspector key written by show() can be read back
    // through UserDefaults::standard() in the tests.
    UserDefaults& userDefaults() override { return UserDefaults::standard(); }
    QString timeFormat() const override { return QString(); }
    QString timeText(double) const override { return QString(); }
    int axisPair() const override { return 1; }
    std::vector<int> selectedBufferRows() const override { return {}; }
    bool confirmBufferSelection() override { return false; }
    AxisLabelTableView* makeAxisLabelTable(QWidget*) override { return nullptr; }

    ManagerServices services;
    FontChange relay;
    // Declared after services and relay, which it is built from, so member order makes them exist
    // first.
    TextFormat format{services, relay};
    // Backing value of editsHeld(); nonzero while edits are held back, as holdEdits() sets it in
    // TheEditGuardGivesBackWhatWasHeldBefore.
    std::uint8_t held = 0;
    int refreshes = 0;

protected:
    std::uint8_t& editsHeld() override { return held; }
};

// A panel that records its setups and refreshes, and whether edits were held
// back while it was made.
class RecordingPanel final : public InspectorPanel {
public:
    // Records whether the context held edits at construction, i.e. whether the host made this
    // panel inside its edit guard.
    explicit RecordingPanel(FakeContext& context)
            : heldWhenMade(context.held != 0)
            , view_(new QWidget)
    {
    }
    // The view is made without a parent; the frame test below finds this same widget as the
    // frame's current one.
    QWidget* view() override { return view_; }
    void setup() override { ++setups; }
    void update() override { ++updates; }
    // Keeps only the last pointer passed, enough to see that the host forwards forgetItem to each
    // panel it made.
    void forgetItem(const void* item) override { forgotten = item; }

    bool heldWhenMade;
    int setups = 0;
    int updates = 0;
    const void* forgotten = nullptr;

private:
    QWidget* view_;
};

// A host wired to a window: buttons from the given factory are laid out in window, and the fixture
// owns the area widget.
struct Host {
    Host()
    {
        // Checkable tool buttons labelled with their key, so a button's checked state can follow
        // the selection.
        window.setLayout(host.buildButtons(&window, [](const QString& key) {
            auto* b = new QToolButton;
            b->setText(key);
            b->setCheckable(true);
            return b;
        }));
        // area owns the widget buildArea returns; the note test casts it to a stacked widget
        // holding the frame and the note.
        area.reset(host.buildArea());
    }
    // nullptr both when no panel was made for key and when the panel is no RecordingPanel.
    RecordingPanel* made(InspectorKey key) { return dynamic_cast<RecordingPanel*>(host.panel(key)); }
    void giveEveryKeyAPanel()
    {
        // One factory per table entry; each call counts in factoryCalls and builds a fresh
        // RecordingPanel on this fixture's context.
        for (const InspectorHost::Entry& e : InspectorHost::table())
            host.setFactory(e.id, [this](PanelContext&) {
                ++factoryCalls;
                return std::make_unique<RecordingPanel>(context);
            });
    }

    FakeContext context;
    InspectorHost host{context};
    QWidget window;
    std::unique_ptr<QWidget> area;
    int factoryCalls = 0;
};

} // namespace

TEST(InspectorHost, TheTableNamesEveryKeyOnceInButtonOrder)
{
    const auto& table = InspectorHost::table();
    std::set<QString> keys;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].key);
        // Each entry's id equals its position, so table order is button order and an id can index
        // the table.
        EXPECT_EQ(std::size_t(table[i].id), i);
        // insert returns false for a repeated key, catching duplicates.
        EXPECT_TRUE(keys.insert(QLatin1String(table[i].key)).second);
        EXPECT_EQ(InspectorHost::find(QLatin1String(table[i].key)), table[i].id);
        EXPECT_EQ(InspectorHost::keyOf(table[i].id), QLatin1String(table[i].key));
        EXPECT_EQ(InspectorHost::keys().at(qsizetype(i)), QLatin1String(table[i].key));
    }
    // Thirteen distinct keys in all.
    EXPECT_EQ(keys.size(), std::size_t(13));
    // Lookup is exact, so a capitalised word is no key; an empty string finds nothing either.
    EXPECT_FALSE(InspectorHost::find(QStringLiteral("General")).has_value()); // keys are exact
    EXPECT_FALSE(InspectorHost::find(QString()).has_value());
}

TEST(InspectorHost, APanelIsMadeOnItsFirstShowAndKeptWithWhatItShows)
{
    Host h;
    h.giveEveryKeyAPanel();
    // Before any show nothing is selected and no panel exists: panels are made on their first
    // show.
    EXPECT_EQ(h.host.selected(), std::nullopt);
    EXPECT_EQ(h.host.panel(InspectorKey::Legend), nullptr);

    h.host.show(InspectorKey::Legend);
    RecordingPanel* legend = h.made(InspectorKey::Legend);
    ASSERT_NE(legend, nullptr);
    // The panel was made while edits were held, and show() gives the hold back before returning,
    // as the check on held below confirms.
    EXPECT_TRUE(legend->heldWhenMade);
    EXPECT_EQ(legend->setups, 1);
    EXPECT_EQ(h.host.frame()->currentWidget(), legend->view());
    EXPECT_TRUE(h.host.button(InspectorKey::Legend)->isChecked());
    EXPECT_EQ(h.host.selectedKey(), QStringLiteral("legend"));
    // show() also stores the selected key under LastInspector.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("LastInspector")),
              QStringLiteral("legend"));
    EXPECT_EQ(h.context.held, 0); // given back after the switch

    // A click on a button shows its panel; the first one is kept, not made again.
    h.host.button(InspectorKey::Calc)->click();
    // A click on a button selects its panel and unchecks the other button.
    EXPECT_EQ(h.host.selected(), InspectorKey::Calc);
    EXPECT_FALSE(h.host.button(InspectorKey::Legend)->isChecked());
    h.host.show(QStringLiteral("legend"));
    EXPECT_EQ(h.made(InspectorKey::Legend), legend);
    EXPECT_EQ(legend->setups, 1);
    // Two factory calls, legend and calc; showing legend again by its key text reuses the first
    // panel without another setup.
    EXPECT_EQ(h.factoryCalls, 2);

    // A text that is no key changes nothing.
    h.host.show(QStringLiteral("nosuchpanel"));
    // An unknown text leaves the selection on legend and has no panel.
    EXPECT_EQ(h.host.selected(), InspectorKey::Legend);
    EXPECT_EQ(h.host.panel(QStringLiteral("nosuchpanel")), nullptr);

    // Every panel made lets go of an item leaving its document.
    const int item = 0;
    // forgetItem reaches each made panel, here both legend and calc.
    h.host.forgetItem(&item);
    EXPECT_EQ(legend->forgotten, &item);
    EXPECT_EQ(h.made(InspectorKey::Calc)->forgotten, &item);
}

TEST(InspectorHost, AKeyWithoutAPanelShowsThePlaceholder)
{
    Host h;
    // fit gets a factory that returns no panel, while style has none registered here; both show
    // the placeholder but still become the selected key.
    h.host.registerInspector(QStringLiteral("fit"),
                             [](PanelContext&) { return std::unique_ptr<InspectorPanel>(); });
    for (const char* key : {"style", "fit"}) {
        SCOPED_TRACE(key);
        h.host.show(QLatin1String(key));
        EXPECT_EQ(h.host.selectedKey(), QLatin1String(key));
        EXPECT_EQ(h.host.frame()->currentWidget(), h.host.placeholder());
        EXPECT_EQ(h.host.panel(QLatin1String(key)), nullptr);
    }
}

TEST(InspectorHost, ARefreshReachesOnlyThePanelOnShowThatFollowsTheDocument)
{
    Host h;
    h.giveEveryKeyAPanel();
    // Each key is shown in table order and refreshed once; only entries flagged refreshesOnUpdate
    // gain one update.
    for (const InspectorHost::Entry& e : InspectorHost::table()) {
        SCOPED_TRACE(e.key);
        h.host.show(e.id);
        RecordingPanel* panel = h.made(e.id);
        ASSERT_NE(panel, nullptr);
        const int before = panel->updates;
        h.host.refresh();
        // before is read after show, so any update during the show itself is not counted.
        EXPECT_EQ(panel->updates, before + (e.refreshesOnUpdate ? 1 : 0));
    }
    // The calculation panels keep what the user typed.
    for (InspectorKey kept : {InspectorKey::Normalize, InspectorKey::Calc, InspectorKey::Fit})
        EXPECT_EQ(h.made(kept)->updates, 0);
}

TEST(InspectorHost, TheNoteTakesTheFramesPlaceSayingWhatIsMissing)
{
    Host h;
    QLabel* note = h.host.missingNote();
    ASSERT_NE(note, nullptr);
    // The area is a stacked widget switching between the frame and the note.
    auto* area = qobject_cast<QStackedWidget*>(h.area.get());
    ASSERT_NE(area, nullptr);

    h.host.showFrame(false, QStringLiteral("No Buffer"));
    EXPECT_EQ(area->currentWidget(), note);
    EXPECT_EQ(note->text(), QStringLiteral("No Buffer"));
    // Without a text the note reads "No Document".
    h.host.showFrame(false);
    EXPECT_EQ(note->text(), QStringLiteral("No Document"));
    // A switch shows the frame again.
    h.host.show(InspectorKey::General);
    // Showing a panel brings the frame back in front of the note.
    EXPECT_EQ(area->currentWidget(), h.host.frame());
}

TEST(InspectorHost, TheEditGuardGivesBackWhatWasHeldBefore)
{
    FakeContext context;
    {
        // holdEdits returns a guard; the first one sets held to 1.
        const auto outer = context.holdEdits();
        EXPECT_EQ(context.held, 1);
        {
            // A nested guard leaves held at 1 and, when it ends, restores the 1 it found instead
            // of clearing it.
            const auto inner = context.holdEdits();
            EXPECT_EQ(context.held, 1);
        }
        // An inner switch does not let edits through while the outer one lasts.
        EXPECT_EQ(context.held, 1);
    }
    // Only the end of the outer guard brings held back to 0.
    EXPECT_EQ(context.held, 0);
}
