// The fit panel: each action makes one new buffer per selected row and
// replots; the strength pair; refusals with the operation's own message and
// no new buffer; the stored parameters after a restart.

#include "OperationPanelSupport.h"

#include "inspectors/DoubleSlider.h"
#include "inspectors/FitManager.h"

#include "ui_fit.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using InspectorSupport::type;
using OperationPanelSupport::buffer;
using OperationPanelSupport::store;

namespace {

// Fixture for the fit panel tests, built on the panel named "fit". Each test that makes one starts
// from the same four buffers.
struct Fixture : OperationPanelSupport::PanelFixture<FitManager> {
    // Buffer k holds sin(0.3·i) + k, so the four buffers differ by a constant offset. Row numbers
    // in the tests therefore map to buffers 0 to 3.
    Fixture()
            : PanelFixture("fit")
    {
        // Four buffers of 64 evenly spaced points.
        for (int k = 0; k < 4; ++k)
            add(buffer(64, [k](int i) { return std::sin(0.3 * i) + k; }));
    }
    const Ui::FitPanel& u() const { return panel->ui(); }
};

} // namespace

TEST(FitInspector, EachSelectedRowGivesOneNewBuffer)
{
    // Each case holds a pointer to a member button of the generated form, so one loop can press
    // every action. It also holds the text the new buffer's comment should end with and the point
    // count that buffer should have.
    const struct {
        const char* name;
        QPushButton* Ui::FitPanel::*button;
        const char* comment; // of the new buffer made from buffer 1, after "b"
        int points;
    } cases[] = {
        {"spectrum", &Ui::FitPanel::fftButton, " FFT(Welch)", 64},
        {"reduction", &Ui::FitPanel::reductionButton, ", data reduction(4)", 16},
        {"smoothing", &Ui::FitPanel::smoothButton, ", smooth(4)", 64},
        {"FFT smoothing", &Ui::FitPanel::fftsmoothButton, ", fftsmooth(1,4)", 64},
        {"spline", &Ui::FitPanel::splineButton, ", spline(1,3,2.5)", 63 * 3 + 1},
        {"integral", &Ui::FitPanel::integrateButton, ", integral(1)", 64},
        {"derivative", &Ui::FitPanel::diffButton, ", diff(1,1.5)", 64},
    };
    // A fresh Fixture per case means each action starts from the four original buffers and a clean
    // alert recorder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Every case sets all parameters, so each action finds the value it needs. Strength is
        // typed as "2,5", and the spline comment expects 2.5, so a decimal comma is accepted.
        f.panel->window->button(2)->click();
        f.panel->factor->setText(QStringLiteral("4"));
        f.panel->points->setText(QStringLiteral("3"));
        type(f.panel->strength, QStringLiteral("2,5"));
        f.panel->interval->setText(QStringLiteral("1.5"));
        // Rows 1 and 3: the buffer made from 1 does not take 3's place.
        f.select({1, 3});
        // This check runs before the click, so the replot check after the click is about the
        // action itself.
        f.replotted();
        (f.u().*c.button)->click();
        // There are four original buffers and two selected rows, so the action should leave six
        // buffers. Indices 4 and 5 are the new ones, in row order. Examples: reduction by 4 turns
        // 64 points into 16; a spline with 3 points per gap turns 63 gaps into 63·3+1 = 190
        // points.
        ASSERT_EQ(f.d.bufferCount(), 6);
        EXPECT_EQ(f.b(4).comment, QStringLiteral("b") + QLatin1String(c.comment));
        EXPECT_EQ(f.b(4).nop(), c.points);
        // The comment for row 3's buffer is row 1's comment with "(1" replaced by "(3". For "
        // FFT(Welch)" nothing matches, so both new buffers get the same comment.
        QString fromThree = QLatin1String(c.comment);
        fromThree.replace(QStringLiteral("(1"), QStringLiteral("(3"));
        EXPECT_EQ(f.b(5).comment, QStringLiteral("b") + fromThree);
        EXPECT_TRUE(f.replotted());
        EXPECT_TRUE(f.alerts.requests().empty());
        EXPECT_EQ(f.alerts.beeps(), 0);
    }
}

// The strength field and its slider show one value, held to one decimal. The slider stops at its
// end, while the field may hold a larger value.
TEST(FitInspector, StrengthFieldAndSliderShowOneValue)
{
    Fixture f;
    type(f.panel->strength, QStringLiteral("3.14"));
    // "3.14" is rounded to one decimal both in the field and on the slider.
    EXPECT_EQ(f.panel->strength->text(), QStringLiteral("3.1"));
    EXPECT_NEAR(f.panel->strengthSlider->doubleValue(), 3.1, 1e-9);
    f.panel->strengthSlider->setDoubleValue(7.5);
    EXPECT_EQ(f.panel->strength->text(), QStringLiteral("7.5"));
    // Past the slider's end the field keeps the typed value.
    type(f.panel->strength, QStringLiteral("40"));
    EXPECT_EQ(f.panel->strength->text(), QStringLiteral("40"));
    // The typed 40 stays in the field, but the slider can only show its maximum of 10.
    EXPECT_NEAR(f.panel->strengthSlider->doubleValue(), 10, 1e-9);
    // A text that is no number is refused; the field shows the strength it had.
    EXPECT_TRUE(f.alerts.requests().empty());
    type(f.panel->strength, QStringLiteral("strong"));
    // After the refused text the field still shows 40, the last accepted value, not the slider's
    // 10.
    EXPECT_EQ(f.panel->strength->text(), QStringLiteral("40"));
    ASSERT_EQ(f.alerts.requests().size(), 1u);
    EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("Fit Inspector"));
    EXPECT_EQ(f.alerts.requests()[0].message, QStringLiteral("strong is no number"));
}

// A refused entry leaves the buffer count and the first buffer's length as they were. It raises
// exactly one alert, with the title and message of the step that failed.
TEST(FitInspector, BadEntriesGetTheOperationsMessageAndChangeNothing)
{
    const struct {
        const char* name;
        // This table uses a member of FitManager for the field and a member of Ui::FitPanel for
        // the button. The same typed text can therefore be aimed at different fields.
        QLineEdit* FitManager::*field;
        const char* typed;
        QPushButton* Ui::FitPanel::*button;
        const char* title; // of the one alert
        const char* message;
    } cases[] = {
        {"text as interval", &FitManager::interval, "wide", &Ui::FitPanel::diffButton, "Fit Inspector",
         "wide is no number"},
        {"text as factor", &FitManager::factor, "abc", &Ui::FitPanel::smoothButton, "Fit Inspector",
         "abc is no number"},
        {"text as reduction", &FitManager::factor, "", &Ui::FitPanel::reductionButton, "Fit Inspector",
         " is no number"},
        {"text as FFT smoothing", &FitManager::factor, "wide", &Ui::FitPanel::fftsmoothButton,
         "Fit Inspector", "wide is no number"},
        {"text as spline points", &FitManager::points, "many", &Ui::FitPanel::splineButton, "Fit Inspector",
         "many is no number"},
        {"interval below the spacing", &FitManager::interval, "0.5", &Ui::FitPanel::diffButton,
         "Differentiate calculation error", "Interval is to small"},
        {"spline of three points", &FitManager::points, "10", &Ui::FitPanel::splineButton,
         "Error in spline calculation for buffer 0", "Can not calculate spline interpolation"},
        {"FFT of one point", &FitManager::factor, "5", &Ui::FitPanel::fftButton,
         "Error in FFT calculation for buffer 1", "FFT needs at least 2 points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Each case has exactly two buffers: one of 3 points in row 0 and one of 1 point in row 1.
        f.d.DB.clear();
        f.add(buffer(3, [](int i) { return i; }));
        f.add(buffer(1, [](int i) { return i; }));
        // Only the FFT case selects row 1, the single point buffer. The others select the 3 point
        // buffer. That is why the error titles name buffer 0 or buffer 1.
        f.select({c.button == &Ui::FitPanel::fftButton ? 1 : 0});
        type(f.panel->*c.field, QLatin1String(c.typed));
        (f.u().*c.button)->click();
        // No new buffer, and buffer 0 still has its 3 points: the failure changed nothing.
        EXPECT_EQ(f.d.bufferCount(), 2);
        EXPECT_EQ(f.b(0).nop(), 3);
        ASSERT_EQ(f.alerts.requests().size(), 1u);
        EXPECT_EQ(f.alerts.requests()[0].title, QLatin1String(c.title));
        EXPECT_EQ(f.alerts.requests()[0].message, QLatin1String(c.message));
    }
}

// With no document current, the reduction button does nothing at all, while the FFT button beeps
// once. Neither opens an alert.
TEST(FitInspector, ReductionWithoutDocumentIsSilentAndFFTBeeps)
{
    Fixture f;
    f.window().close();
    // Events are processed here so the window's close takes effect before the current document is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.m->current.document, nullptr);
    f.u().reductionButton->click();
    EXPECT_EQ(f.alerts.beeps(), 0);
    f.u().fftButton->click();
    EXPECT_EQ(f.alerts.beeps(), 1);
    EXPECT_TRUE(f.alerts.requests().empty());
}

// The panel's parameters are written to the store and read back when a new panel starts. Only
// values an action actually used are saved.
TEST(FitInspector, StoredParametersComeBackAtTheNextStart)
{
    // The store is cleared first, so the values read back can only come from this test.
    store().removeAll();
    {
        // This inner Fixture is destroyed at the end of the block, before the second Fixture reads
        // the store.
        Fixture f;
        f.select({0});
        f.panel->window->button(3)->click();
        f.panel->factor->setText(QStringLiteral("7.9"));
        f.panel->points->setText(QStringLiteral("4"));
        type(f.panel->strength, QStringLiteral("4.25"));
        f.u().fftButton->click();
        f.u().smoothButton->click();
        f.u().splineButton->click();
        // Typed, but differentiation never ran with it.
        f.panel->interval->setText(QStringLiteral("3"));
    }
    // The restart: a new fixture reads the store again.
    Fixture f;
    EXPECT_EQ(f.panel->window->checkedId(), 3);
    // "7.9" comes back as "7", so the factor is kept as a whole number. "4.25" comes back as
    // "4.2", strength's one decimal.
    EXPECT_EQ(f.panel->factor->text(), QStringLiteral("7"));
    EXPECT_EQ(f.panel->points->text(), QStringLiteral("4"));
    EXPECT_EQ(f.panel->strength->text(), QStringLiteral("4.2"));
    EXPECT_NEAR(f.panel->strengthSlider->doubleValue(), 4.2, 1e-9);
    // The interval typed after the last action was never used, so no DiffInterval entry exists and
    // the field shows "1" again.
    EXPECT_EQ(f.panel->interval->text(), QStringLiteral("1"));
    EXPECT_FALSE(store().contains(QStringLiteral("DiffInterval")));
}
