// The calc panel: the function generator with its steps and increment, the
// buffer expression, arithmetic of two buffers and the exchange of axes;
// refusals; the stored parameters after a restart.

#include "OperationPanelSupport.h"

#include "inspectors/CalcManager.h"

#include "ui_calc.h"

#include <QPushButton>

#include <gtest/gtest.h>

using InspectorSupport::type;
using OperationPanelSupport::buffer;
using OperationPanelSupport::store;

namespace {

struct Fixture : OperationPanelSupport::PanelFixture<CalcManager> {
    Fixture()
            : PanelFixture("calc")
    {
        // Point i of this first buffer has x = i and y = 2i, so its y at index 3 is 6; the second
        // buffer has y = 1 + i, giving 4 there. Later tests compare against these values.
        add(buffer(5, [](int i) { return 2.0 * i; }));
        add(buffer(5, [](int i) { return 1.0 + i; }));
    }
    const Ui::CalcPanel& u() const { return panel->ui(); }
};

} // namespace

// Each case starts from 3 steps over [min, max], then types into either the steps field or the
// increment field, and checks both fields afterwards.
TEST(CalcInspector, StepsAndIncrementFollowEachOther)
{
    const struct {
        const char* min;
        const char* max;
        bool typedSteps; // else the increment
        const char* typed;
        const char* steps;
        const char* increment;
    } cases[] = {
        {"0", "10", true, "1", "2", "10"},
        {"0", "10", true, "-5", "2", "10"},
        {"0", "10", true, "5000000", "1000000", "0.00001"},
        {"0", "10", true, "11", "11", "1"},
        {"0", "10", true, "many", "2", "10"},
        {"0", "10", false, "0.5", "21", "0.5"},
        {"0", "10", false, "3", "4", "3.33333333"},
        {"0", "10", false, "1e-9", "1000000", "0.00001"},
        // No count follows from these: the count stays, and the field
        // shows the step in force again.
        {"-1", "1", false, "0", "3", "1"},
        {"-1", "1", false, "-2", "3", "1"},
        {"-1", "1", false, "none", "3", "1"},
    };
    // A fresh fixture per case, so no typed value carries over into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Fixture f;
        f.panel->fmin->setText(QLatin1String(c.min));
        f.panel->fmax->setText(QLatin1String(c.max));
        // Typing 3 first sets the starting increment: (10 - 0) / (3 - 1) = 5, or (1 - (-1)) / 2 =
        // 1 for the last cases, which those cases keep.
        type(f.panel->fsteps, QStringLiteral("3"));
        // Worked cases: 11 steps gives 10 / 10 = 1; an increment of 0.5 gives 10 / 0.5 + 1 = 21
        // steps; an increment of 3 gives 4 steps, and the increment is recomputed as 10 / 3; -5 or
        // "many" falls to 2 steps; 5000000 is held at 1000000.
        type(c.typedSteps ? f.panel->fsteps : f.panel->finc, QLatin1String(c.typed));
        EXPECT_EQ(f.panel->fsteps->text(), QLatin1String(c.steps));
        EXPECT_EQ(f.panel->finc->text(), QLatin1String(c.increment));
    }
}

TEST(CalcInspector, FunctionGeneratorAddsABufferAndRescales)
{
    Fixture f;
    // Button 1 steps y from min to max and computes x from the expression, so point 0 has y = -2
    // and x = (-2)² = 4, and point 1 has y = -1.
    f.panel->faxis->button(1)->click();
    f.panel->fexpr->setText(QStringLiteral("y*y"));
    f.panel->fmin->setText(QStringLiteral("-2"));
    f.panel->fmax->setText(QStringLiteral("2"));
    type(f.panel->fsteps, QStringLiteral("5"));
    f.replotted();
    f.u().generateButton->click();
    ASSERT_EQ(f.d.bufferCount(), 3);
    // Five steps over [-2, 2] give y values -2, -1, 0, 1, 2.
    EXPECT_EQ(f.b(2).nop(), 5);
    EXPECT_DOUBLE_EQ(f.b(2).xDoubleValueAt(0), 4);
    EXPECT_DOUBLE_EQ(f.b(2).yDoubleValueAt(1), -1);
    EXPECT_TRUE(f.replotted());
    // Rescaled to the new extents with headroom: y reaches down to -2.
    EXPECT_LT(f.d.ymin1, -1.99);
    // The rescale raises no alert.
    EXPECT_TRUE(f.alerts.requests().empty());

    // An empty function: the expression's message, no buffer.
    f.panel->fexpr->clear();
    f.u().generateButton->click();
    EXPECT_EQ(f.d.bufferCount(), 3);
    // The empty expression is reported under the title "Expression Error", and no buffer is added.
    ASSERT_EQ(f.alerts.requests().size(), 1u);
    EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("Expression Error"));

    // Every point typed, the last exactly at the maximum, as the comment says.
    f.panel->faxis->button(0)->click();
    // Button 0 steps x instead; 21 steps over [0, 1] put point 20 exactly at 1.
    f.panel->fexpr->setText(QStringLiteral("x"));
    f.panel->fmin->setText(QStringLiteral("0"));
    f.panel->fmax->setText(QStringLiteral("1"));
    type(f.panel->fsteps, QStringLiteral("21"));
    f.u().generateButton->click();
    ASSERT_EQ(f.d.bufferCount(), 4);
    EXPECT_EQ(f.b(3).nop(), 21);
    EXPECT_EQ(f.b(3).xDoubleValueAt(20), 1);
    // The comment written to the new buffer records the expression, the range and the step count.
    EXPECT_EQ(f.b(3).comment, QStringLiteral("y=x (0-1,21)"));
}

TEST(CalcInspector, BufferExpressionChangesTheSelectedBuffersOnly)
{
    // The target button picks the column the expression writes: 0 x, 1 y, 2 x error, 3 y error.
    // Only buffer 0 is selected.
    const struct {
        int target;
        const char* expression;
        std::function<double(const DataBuffer&)> value;
        double expected;
    } cases[] = {
        {0, "x+100", [](const DataBuffer& b) { return b.xDoubleValueAt(2); }, 102},
        {1, "y*x", [](const DataBuffer& b) { return b.yDoubleValueAt(3); }, 18},
        {2, "x/10", [](const DataBuffer& b) { return b.xDoubleErrorAt(4); }, 0.4},
        {3, "np", [](const DataBuffer& b) { return b.yDoubleErrorAt(0); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Fixture f;
        f.select({0});
        f.panel->axis->button(c.target)->click();
        f.panel->expr->setText(QLatin1String(c.expression));
        f.replotted();
        f.u().calcButton->click();
        EXPECT_DOUBLE_EQ(c.value(f.b(0)), c.expected);
        // Buffer 1 is not selected, so it keeps y = 4 at index 3 and gains no error column.
        EXPECT_DOUBLE_EQ(f.b(1).yDoubleValueAt(3), 4);
        EXPECT_FALSE(f.b(1).haserror());
        EXPECT_TRUE(f.replotted());
        EXPECT_TRUE(f.alerts.requests().empty());
    }
}

// The y and y-error targets are each tried with an expression of blanks only.
TEST(CalcInspector, EmptyExpressionIsRefusedAndLeavesTheValues)
{
    for (int target : {1, 3}) {
        SCOPED_TRACE(target);
        Fixture f;
        f.select({0, 1});
        f.panel->axis->button(target)->click();
        f.panel->expr->setText(QStringLiteral("  "));
        f.u().calcButton->click();
        ASSERT_FALSE(f.alerts.requests().empty());
        EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("Expression Error"));
        for (int i = 0; i < 2; ++i) {
            // The values are still 6 and 4 from the fixture, and the comments are unchanged.
            EXPECT_DOUBLE_EQ(f.b(i).yDoubleValueAt(3), i == 0 ? 6 : 4) << i;
            EXPECT_EQ(f.b(i).comment, QStringLiteral("b")) << i;
            // An error column may exist after the attempt; if it does, it must hold zero.
            if (f.b(i).haserror()) {
                EXPECT_EQ(f.b(i).yDoubleErrorAt(3), 0) << i;
            }
        }
    }
}

TEST(CalcInspector, TwoBufferArithmeticAndItsRefusals)
{
    // Worked y at x = 3 for buffers 0 (y 6) and 1 (y 4): op 0 gives 6 + 4 = 10, op 1 gives 6 - 4 =
    // 2, op 2 with the buffers swapped gives 4 * 6 = 24, op 3 gives 6 / 4 = 1.5. Buffer 2 does not
    // exist and -1 is not a buffer number, so those two cases make nothing.
    const struct {
        const char* buf1;
        const char* buf2;
        int op;
        bool made;
        double y3; // of the new buffer at x = 3
    } cases[] = {
        {"0", "1", 0, true, 10},  {"0", "1", 1, true, 2},  {"1", "0", 2, true, 24},
        {"0", "1", 3, true, 1.5}, {"0", "2", 0, false, 0}, {"-1", "0", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.buf1) + " " + std::to_string(c.op) + " " + c.buf2);
        Fixture f;
        // No selection is needed.
        f.panel->buf1->setText(QLatin1String(c.buf1));
        f.panel->buf2->setText(QLatin1String(c.buf2));
        f.panel->op->button(c.op)->click();
        f.replotted();
        f.u().twoBufButton->click();
        EXPECT_EQ(f.d.bufferCount(), c.made ? 3 : 2);
        // A bad buffer number brings a beep and no alert panel.
        EXPECT_EQ(f.alerts.beeps(), c.made ? 0 : 1);
        EXPECT_TRUE(f.alerts.requests().empty());
        if (c.made) {
            EXPECT_DOUBLE_EQ(f.b(2).yDoubleValueAt(3), c.y3);
            EXPECT_TRUE(f.replotted());
        }
        // The chosen operation is stored whether or not a buffer was made.
        EXPECT_EQ(store().integerForKey(QStringLiteral("CAOp")), c.op);
    }
}

TEST(CalcInspector, FieldsThatHoldNoNumberAreRefusedAndNothingRuns)
{
    const struct {
        // Member pointers let one loop put a bad entry into any field of the panel and press the
        // button that reads it.
        QLineEdit* CalcManager::*field;
        const char* typed;
        QPushButton* Ui::CalcPanel::*button;
        const char* message;
    } cases[] = {
        {&CalcManager::fmin, "abc", &Ui::CalcPanel::generateButton, "abc is no number"},
        {&CalcManager::fmax, "", &Ui::CalcPanel::generateButton, " is no number"},
        {&CalcManager::fsteps, "many", &Ui::CalcPanel::generateButton, "many is no number"},
        {&CalcManager::buf1, "x", &Ui::CalcPanel::twoBufButton, "x is no number"},
        {&CalcManager::buf2, "first", &Ui::CalcPanel::twoBufButton, "first is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture f;
        f.panel->fexpr->setText(QStringLiteral("x*x"));
        f.panel->buf1->setText(QStringLiteral("0"));
        // The other fields hold valid entries, so the single field under test is the only cause of
        // the refusal.
        f.panel->buf2->setText(QStringLiteral("1"));
        (f.panel->*c.field)->setText(QLatin1String(c.typed));
        f.replotted();
        (f.u().*c.button)->click();
        EXPECT_EQ(f.d.bufferCount(), 2);
        EXPECT_FALSE(f.replotted());
        EXPECT_EQ(f.alerts.beeps(), 0);
        ASSERT_EQ(f.alerts.requests().size(), 1u);
        EXPECT_EQ(f.alerts.requests()[0].title, QStringLiteral("Calculation Inspector"));
        // The message is the typed text followed by " is no number", so an empty field gives " is
        // no number".
        EXPECT_EQ(f.alerts.requests()[0].message, QLatin1String(c.message));
    }
}

// Buffer 1 had x = 4 and y = 5 at index 4, so after the swap it has x = 5 and y = 4. Buffer 0 is
// not selected and keeps x = 4.
TEST(CalcInspector, SwapExchangesTheAxesOfTheSelectedBuffers)
{
    Fixture f;
    f.select({1});
    f.replotted();
    f.u().swapButton->click();
    EXPECT_DOUBLE_EQ(f.b(1).xDoubleValueAt(4), 5);
    EXPECT_DOUBLE_EQ(f.b(1).yDoubleValueAt(4), 4);
    EXPECT_DOUBLE_EQ(f.b(0).xDoubleValueAt(4), 4);
    EXPECT_TRUE(f.replotted());
}

TEST(CalcInspector, StoredParametersComeBackAtTheNextStart)
{
    // Clearing the store first means every value read back below was written by the first fixture.
    store().removeAll();
    {
        // This fixture is destroyed at the closing brace, before the second one is built and reads
        // the store.
        Fixture f;
        f.select({0});
        f.panel->faxis->button(1)->click();
        f.panel->fexpr->setText(QStringLiteral("y^2"));
        f.panel->fmin->setText(QStringLiteral("-1.5"));
        f.panel->fmax->setText(QStringLiteral("4.5"));
        type(f.panel->fsteps, QStringLiteral("7"));
        f.u().generateButton->click();
        f.panel->axis->button(2)->click();
        f.panel->expr->setText(QStringLiteral("0.1"));
        f.u().calcButton->click();
        f.panel->op->button(3)->click();
        f.panel->buf1->setText(QStringLiteral("1"));
        // Buffer 9 does not exist, so this arithmetic is refused. Its fields and operation are
        // still expected to come back.
        f.panel->buf2->setText(QStringLiteral("9"));
        f.u().twoBufButton->click();
    }
    Fixture f;
    EXPECT_EQ(f.panel->faxis->checkedId(), 1);
    EXPECT_EQ(f.panel->fexpr->text(), QStringLiteral("y^2"));
    EXPECT_EQ(f.panel->fmin->text(), QStringLiteral("-1.5"));
    EXPECT_EQ(f.panel->fmax->text(), QStringLiteral("4.5"));
    EXPECT_EQ(f.panel->fsteps->text(), QStringLiteral("7"));
    // The increment is derived from the restored fields, not stored: (4.5 - (-1.5)) / (7 - 1) = 1.
    EXPECT_EQ(f.panel->finc->text(), QStringLiteral("1"));
    EXPECT_EQ(f.panel->axis->checkedId(), 2);
    EXPECT_EQ(f.panel->expr->text(), QStringLiteral("0.1"));
    EXPECT_EQ(f.panel->op->checkedId(), 3);
    EXPECT_EQ(f.panel->buf1->text(), QStringLiteral("1"));
    EXPECT_EQ(f.panel->buf2->text(), QStringLiteral("9"));
}
