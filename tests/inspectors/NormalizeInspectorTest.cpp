// The normalize panel: each action runs its document operation on the
// selected buffers and replots; reference values as numbers or dates; the
// stored parameters come back at the next start; the tools fill its fields.

#include "OperationPanelSupport.h"

#include "inspectors/NormalizeManager.h"
#include "model/ManagerServices.h"
#include "support/TestSupport.h"

#include "ui_normalize.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using InspectorSupport::type;
using OperationPanelSupport::buffer;
using OperationPanelSupport::store;

namespace {

// Fixture opens the normalize panel on three ten-point buffers, whose rows are 0 to 2 in the
// buffer list. It adds fill(), which sets the axis and the four text fields that every action
// reads when its button is clicked.
struct Fixture : OperationPanelSupport::PanelFixture<NormalizeManager> {
    Fixture()
            : PanelFixture("normalize")
    {
        // Buffers 0 to 2: y = 2x, y = 10 + x, y = x^2 over x = 0 .. 9.
        add(buffer(10, [](int i) { return 2.0 * i; }));
        add(buffer(10, [](int i) { return 10.0 + i; }));
        add(buffer(10, [](int i) { return double(i * i); }));
    }
    const Ui::NormalizePanel& u() const { return panel->ui(); }
    // The axis tag is 0 for x and 1 for y, as the cases below use it. The text fields are set
    // directly, so nothing is read from them until a button is clicked.
    void fill(int axisTag, const char* r1, const char* r2, const char* n1, const char* n2)
    {
        panel->axis->button(axisTag)->click();
        panel->ref1->setText(QLatin1String(r1));
        panel->ref2->setText(QLatin1String(r2));
        panel->new1->setText(QLatin1String(n1));
        panel->new2->setText(QLatin1String(n2));
    }
};

} // namespace

TEST(NormalizeInspector, ActionsRunOnTheSelectedBuffersAndReplot)
{
    const struct {
        const char* name;
        int axis;
        const char *r1, *r2, *n1, *n2;
        // A pointer to a button member of the form, so one table drives every action through
        // (f.u().*button)->click().
        QPushButton* Ui::NormalizePanel::*button;
        int buffers; // afterwards
        std::function<void(Fixture&)> check;
    } cases[] = {
        {"normalize x", 0, "0", "9", "0", "1", &Ui::NormalizePanel::normalizeButton, 3,
         [](Fixture& f) {
             // Reference 0..9 maps to 0..1, so x = 9 becomes 1, and x = 3 in buffer 2 becomes 3/9.
             EXPECT_DOUBLE_EQ(f.b(0).xDoubleValueAt(9), 1);
             EXPECT_DOUBLE_EQ(f.b(2).xDoubleValueAt(3), 3.0 / 9);
             EXPECT_DOUBLE_EQ(f.b(1).xDoubleValueAt(9), 9); // not selected
         }},
        {"move y", 1, "1", "0", "4", "0", &Ui::NormalizePanel::moveButton, 3,
         [](Fixture& f) {
             // Move on y shifts by new1 - ref1 = 4 - 1 = 3, so y(1) of buffer 0 goes from 2 to 5.
             EXPECT_DOUBLE_EQ(f.b(0).yDoubleValueAt(1), 5);
             EXPECT_DOUBLE_EQ(f.b(1).yDoubleValueAt(0), 10);
         }},
        {"cut outside keeps the inside", 0, "6.5", "2.5", "", "", &Ui::NormalizePanel::cutOutside, 3,
         [](Fixture& f) {
             // The bounds are given reversed (6.5, 2.5) and still keep x = 3, 4, 5, 6: four
             // points, the first at x = 3.
             EXPECT_EQ(f.b(0).nop(), 4);
             EXPECT_DOUBLE_EQ(f.b(0).xDoubleValueAt(0), 3);
             EXPECT_EQ(f.b(2).nop(), 4);
         }},
        {"cut inside keeps the outside", 1, "3", "50", "", "", &Ui::NormalizePanel::cutInside, 3,
         [](Fixture& f) {
             // Buffer 0 has y = 0, 2, ..., 18, and only 0 and 2 lie outside 3..50; buffer 2 (y =
             // i²) keeps 0, 1, 64 and 81.
             EXPECT_EQ(f.b(0).nop(), 2); // y 0 and 2
             EXPECT_EQ(f.b(2).nop(), 4); // y 0, 1, 64 and 81
         }},
        {"linear regression", 0, "0", "9", "", "", &Ui::NormalizePanel::reglinButton, 5,
         [](Fixture& f) {
             // Each regression appends one buffer per selected buffer, giving 3 + 2 = 5; b(3) is
             // the fit of y = 2x, so it reaches 18 at x = 9.
             EXPECT_DOUBLE_EQ(f.b(3).yDoubleValueAt(9), 18);
             EXPECT_TRUE(f.b(3).comment.contains(QStringLiteral("linreg(0,")));
             EXPECT_TRUE(f.b(4).comment.contains(QStringLiteral("linreg(2,")));
             // 9 is the slope of the fit of x² over x = 0..9 (mean y 28.5, intercept 28.5 - 9·4.5
             // = -12), buffer 2 being the last one fitted.
             EXPECT_DOUBLE_EQ(f.m->GV.value(QStringLiteral("regb")), 9);
         }},
        {"exponential regression over part of the range", 0, "1", "9", "", "",
         &Ui::NormalizePanel::regexpButton, 5,
         [](Fixture& f) { EXPECT_TRUE(f.b(4).comment.contains(QStringLiteral("expreg(2,"))); }},
        {"range integral", 0, "0", "9", "", "", &Ui::NormalizePanel::intrangeButton, 3,
         [](Fixture& f) {
             // The trapezoids of y = 2x over 0..9 give 2·81/2 = 81.
             EXPECT_TRUE(f.b(0).comment.endsWith(QStringLiteral(", int(0,0-9)=81")));
             // For buffer 2 the trapezoids sum to (Σ₀⁸ i² + Σ₁⁹ i²)/2 = (204 + 285)/2 = 244.5; the
             // variable holds the last buffer's value.
             EXPECT_DOUBLE_EQ(f.m->GV.value(QStringLiteral("integral")), 244.5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so each action starts from the untouched buffers.
        Fixture f;
        f.select({0, 2});
        // Resets the replot count so that the check after the click sees only what the action did.
        f.replotted();
        f.fill(c.axis, c.r1, c.r2, c.n1, c.n2);
        (f.u().*c.button)->click();
        EXPECT_EQ(f.d.bufferCount(), c.buffers);
        c.check(f);
        EXPECT_TRUE(f.replotted());
        // A successful action asks no question and gives no beep.
        EXPECT_TRUE(f.alerts.requests().empty());
        EXPECT_EQ(f.alerts.beeps(), 0);
    }
}

// Each cut is one step of Edit > Undo, named on the menu, that puts every
// point back at its row with all its columns.
TEST(NormalizeInspector, CutsAreUndoneExactlyInOneNamedStep)
{
    const struct {
        const char* name;
        QPushButton* Ui::NormalizePanel::*button;
        // Cut Outside keeps x = 3..6 (4 points); Cut Inside keeps x = 0, 1, 2, 7, 8, 9 (6 points).
        int left; // points of buffer 0 afterwards
    } cases[] = {
        {"Cut Outside", &Ui::NormalizePanel::cutOutside, 4},
        {"Cut Inside", &Ui::NormalizePanel::cutInside, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Every error value differs by buffer and by row, so a point restored to the wrong row, or
        // without its errors, would change the snapshot.
        for (int i = 0; i < 3; ++i) {
            f.b(i).addError();
            for (int k = 0; k < 10; ++k) {
                f.b(i).setXDoubleErrorAt(k, 0.01 * k + i);
                f.b(i).setYDoubleErrorAt(k, 0.1 * k - i);
            }
        }
        // Snapshot of the X, Y, EX and EY columns of every buffer, in document order.
        auto columns = [&f] {
            std::vector<std::vector<double>> all;
            for (const auto& b : f.d.DB)
                for (const SharedColumn* col : {&b->X, &b->Y, &b->EX, &b->EY})
                    all.push_back(col->vector());
            return all;
        };
        const auto before = columns();
        f.select({0, 2});
        f.fill(0, "6.5", "2.5", "", "");
        (f.u().*c.button)->click();
        ASSERT_EQ(f.b(0).nop(), c.left);
        const auto cut = columns();
        const QString undoTitle = QStringLiteral("Undo ") + QLatin1String(c.name);
        const QString redoTitle = QStringLiteral("Redo ") + QLatin1String(c.name);
        EXPECT_EQ(f.m->menus().undo->text(), undoTitle);
        f.m->undo();
        EXPECT_EQ(columns(), before);
        EXPECT_EQ(f.m->menus().redo->text(), redoTitle);
        // Undo is disabled after one undo, so the whole cut over both buffers was a single step.
        EXPECT_FALSE(f.m->menus().undo->isEnabled()); // nothing older to undo
        f.m->redo();
        EXPECT_EQ(columns(), cut);
        EXPECT_EQ(f.m->menus().undo->text(), undoTitle);
        EXPECT_EQ(f.alerts.beeps(), 0);
    }
}

// The buffer list keeps a row for a buffer that has been removed; the action must skip that row.
TEST(NormalizeInspector, LinearBackgroundSkipsRowsPastTheBuffers)
{
    Fixture f;
    f.select({1, 2});
    // The list still shows a row for a buffer that is gone.
    f.d.DB.pop_back();
    // A decimal comma is accepted: "0,5" is read as 0.5.
    type(f.panel->linbga, QStringLiteral("0,5"));
    type(f.panel->linbgb, QStringLiteral("-10"));
    f.replotted();
    f.u().linbgButton->click();
    // The background a·x + b is added: 14 + 0.5·4 - 10 = 6. Unselected buffer 0 keeps 2·4 = 8.
    EXPECT_DOUBLE_EQ(f.b(1).yDoubleValueAt(4), 10 + 4 + 2 - 10);
    EXPECT_DOUBLE_EQ(f.b(0).yDoubleValueAt(4), 8);
    // replotted() also requires one list row per buffer, so after the click the list must have
    // dropped the stale row.
    EXPECT_TRUE(f.replotted());
    // The parameters are stored as floats.
    EXPECT_FLOAT_EQ(store().floatForKey(QStringLiteral("LinBgA")), 0.5f);
    EXPECT_FLOAT_EQ(store().floatForKey(QStringLiteral("LinBgB")), -10.f);
}

TEST(NormalizeInspector, ReferenceValuesAreNumbersOrDates)
{
    // Pinning the time zone makes the date cases independent of the machine's zone.
    TestSupport::PinnedTimeZone zone(QStringLiteral("Europe/Berlin"));
    Fixture f;
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},
        {"1,5", 1.5},
        {"-3e2", -300},
        {"no number", 0},
        {"", 0},
        // Local midnight in Berlin is 23:00 UTC the day before.
        {"2020-01-01 00:00:00", 599526000.0},
        {"2001-01-01 01:00:00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f.panel->ref2->setText(QLatin1String(c.text));
        // getRefValue gives 0 for text that is no number, where the action buttons refuse such
        // text.
        EXPECT_DOUBLE_EQ(f.panel->getRefValue(1), c.value);
    }
    f.panel->ref1->setText(QStringLiteral("7"));
    f.panel->new1->setText(QStringLiteral("8"));
    f.panel->new2->setText(QStringLiteral("9"));
    // Indices 0 to 3 are ref1, ref2, new1 and new2; anything else gives 0.
    EXPECT_EQ(f.panel->getRefValue(0), 7);
    EXPECT_EQ(f.panel->getRefValue(2), 8);
    EXPECT_EQ(f.panel->getRefValue(3), 9);
    EXPECT_EQ(f.panel->getRefValue(4), 0);
    EXPECT_EQ(f.panel->getRefValue(-1), 0);

    // A range of dates cuts as the same range of seconds.
    f.d.DB.clear();
    // Three points at x = 599525999, 599526000 and 599526001.
    f.add(buffer(
        3, [](int i) { return i; }, 599526000.0 - 1));
    f.select({0});
    f.fill(0, "2020-01-01 00:00:00", "2020-01-01 00:00:02", "", "");
    f.u().cutOutside->click();
    // The cut from 599526000 to 599526002 keeps only the last point, so the point lying on the
    // lower bound is dropped as well.
    ASSERT_EQ(f.b(0).nop(), 1);
    EXPECT_EQ(f.b(0).xDoubleValueAt(0), 599526001.0);
}

TEST(NormalizeInspector, FieldsThatHoldNoNumberAreRefusedAndNothingRuns)
{
    const struct {
        QLineEdit* NormalizeManager::*field;
        const char* typed;
        QPushButton* Ui::NormalizePanel::*button;
        const char* message;
    } cases[] = {
        {&NormalizeManager::ref1, "abc", &Ui::NormalizePanel::normalizeButton, "abc is no number"},
        {&NormalizeManager::new2, "", &Ui::NormalizePanel::normalizeButton, " is no number"},
        {&NormalizeManager::new1, "to", &Ui::NormalizePanel::moveButton, "to is no number"},
        {&NormalizeManager::ref2, "end", &Ui::NormalizePanel::cutInside, "end is no number"},
        {&NormalizeManager::ref1, "start", &Ui::NormalizePanel::reglinButton, "start is no number"},
        {&NormalizeManager::ref2, "yesterday", &Ui::NormalizePanel::intrangeButton, "yesterday is no number"},
        {&NormalizeManager::linbgb, "b", &Ui::NormalizePanel::linbgButton, "b is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture f;
        f.select({0, 2});
        // Every other field holds a valid number, so the one bad field alone must stop the action.
        f.fill(1, "0", "9", "0", "1");
        f.panel->linbga->setText(QStringLiteral("1"));
        f.panel->linbgb->setText(QStringLiteral("2"));
        (f.panel->*c.field)->setText(QLatin1String(c.typed));
        f.replotted();
        (f.u().*c.button)->click();
        EXPECT_EQ(f.d.bufferCount(), 3);
        EXPECT_EQ(f.b(0).nop(), 10);
        // y(4) of buffer 0 is still its original 2·4.
        EXPECT_DOUBLE_EQ(f.b(0).yDoubleValueAt(4), 8);
        EXPECT_FALSE(f.replotted());
        EXPECT_EQ(f.alerts.beeps(), 0);
        // Exactly one alert and no beep.
        ASSERT_EQ(f.alerts.requests().size(), 1u);
        EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("Normalize Inspector"));
        EXPECT_EQ(f.alerts.requests()[0].message, QLatin1String(c.message));
    }
}

TEST(NormalizeInspector, WithoutSelectionTheUserChoosesAllOrNothing)
{
    Fixture f;
    f.fill(1, "0", "1", "5", "6");

    // Cancel: a beep, no change; the parameters are stored all the same.
    f.alerts.answer(1);
    f.u().moveButton->click();
    ASSERT_EQ(f.alerts.requests().size(), 1u);
    EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("No Buffer Selected"));
    EXPECT_EQ(f.alerts.beeps(), 1);
    EXPECT_DOUBLE_EQ(f.b(0).yDoubleValueAt(1), 2);
    // The parameters are stored before the question is asked, so they are kept even when the user
    // cancels.
    EXPECT_EQ(store().stringForKey(QStringLiteral("NormNew1")), QStringLiteral("5"));
    EXPECT_EQ(store().integerForKey(QStringLiteral("NormAxis")), 1);

    // Select All: every buffer moves.
    f.alerts.answer(0);
    f.u().moveButton->click();
    EXPECT_EQ(f.alerts.beeps(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.b(i).yDoubleValueAt(0), i == 1 ? 15 : 5) << i;
    EXPECT_EQ(f.m->selectedBufferRows().size(), 3u);

    // No document: a beep, the parameters stored.
    f.window().close();
    // Lets the events from the close run before the current document is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.m->current.document, nullptr);
    f.panel->ref1->setText(QStringLiteral("42"));
    const std::size_t asked = f.alerts.requests().size();
    f.u().normalizeButton->click();
    EXPECT_EQ(f.alerts.beeps(), 2);
    // Without a document no question is asked; there is only a beep.
    EXPECT_EQ(f.alerts.requests().size(), asked);
    EXPECT_EQ(store().stringForKey(QStringLiteral("NormRef1")), QStringLiteral("42"));
}

TEST(NormalizeInspector, StoredParametersComeBackAtTheNextStart)
{
    // Clears the stored values so the first fixture sees a fresh installation.
    store().removeAll();
    {
        // A fresh installation: the new values show 0 and 1, the other
        // fields what the panel starts with.
        Fixture f;
        EXPECT_EQ(f.panel->new1->text(), QStringLiteral("0"));
        EXPECT_EQ(f.panel->new2->text(), QStringLiteral("1"));
        EXPECT_EQ(f.panel->axis->checkedId(), 0);
        f.select({0});
        f.fill(1, "2020-01-01 00:00:00", "3", "4", "5");
        // Running an action stores the axis, both references and both new values, a date included.
        f.u().intrangeButton->click();
        type(f.panel->linbga, QStringLiteral("0.123456789"));
        type(f.panel->linbgb, QStringLiteral("7"));
        // The background action stores its own two fields.
        f.u().linbgButton->click();
        // Typed, but no action ran with it.
        f.panel->ref2->setText(QStringLiteral("99"));
    }
    // A second fixture stands for the next start and reads the stored values back.
    Fixture f;
    EXPECT_EQ(f.panel->axis->checkedId(), 1);
    EXPECT_EQ(f.panel->ref1->text(), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(f.panel->ref2->text(), QStringLiteral("3"));
    EXPECT_EQ(f.panel->new1->text(), QStringLiteral("4"));
    EXPECT_EQ(f.panel->new2->text(), QStringLiteral("5"));
    // Single precision: about seven digits.
    EXPECT_EQ(f.panel->linbga->text(), QStringLiteral("0.12345679"));
    EXPECT_EQ(f.panel->linbgb->text(), QStringLiteral("7"));
}

TEST(NormalizeInspector, ReferenceAndBackgroundToolsFillTheFields)
{
    Fixture f;
    // The "normy" mouse mode switches to the normalize panel and sets the y axis.
    f.m->selectMouseMode(QStringLiteral("normy"));
    f.m->mouseModeDidChange(&f.d);
    EXPECT_EQ(f.m->inspectors().selectedKey(), QStringLiteral("normalize"));
    EXPECT_EQ(f.panel->axis->checkedId(), 1);
    // Successive mouse locations fill ref1 first and then ref2.
    f.m->setMouseLocation(2.5);
    f.m->setMouseLocation(7.25);
    EXPECT_EQ(f.panel->ref1->text(), QStringLiteral("2.5"));
    EXPECT_EQ(f.panel->ref2->text(), QStringLiteral("7.25"));
    // setLinBg writes a and b into the two background fields.
    f.m->setLinBg(0.5, -1);
    EXPECT_EQ(f.panel->linbga->text(), QStringLiteral("0.5"));
    EXPECT_EQ(f.panel->linbgb->text(), QStringLiteral("-1"));
}
