// The scope of the buffer panels: which buffers an edit reaches, and the
// current buffer moving onto the first of them.

#include "InspectorSupport.h"

#include "inspectors/BufferPanel.h"
#include "inspectors/BufferScope.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

TEST(BufferScope, TargetsFollowTheBoxesAndTheCurrentBufferJoinsThem)
{
    auto m = InspectorSupport::controller();
    ScriptedAlerts alerts;
    VexaDocument& d = InspectorSupport::openCurrent(*m);
    // Five buffers; buffer 1 is hidden.
    InspectorSupport::addBuffers(*m, d, 5, {1});

    QCheckBox all, selected;
    BufferScope scope(&all, &selected);
    const struct {
        const char* name;
        bool all, selected;
        std::initializer_list<int> rows;
        int current;
        std::vector<int> targets;
        int currentAfter;
    } cases[] = {
        {"current alone, even hidden", false, false, {0, 2}, 1, {1}, 1},
        {"every shown buffer", true, false, {}, 1, {0, 2, 3, 4}, 0},
        {"current already among the shown", true, false, {}, 3, {0, 2, 3, 4}, 3},
        {"selected shown buffers", false, true, {1, 3, 4}, 0, {3, 4}, 3},
        {"current among the selected", false, true, {0, 2, 4}, 4, {0, 2, 4}, 4},
        {"nothing selected", false, true, {}, 2, {}, 2},
        {"only a hidden buffer selected", false, true, {1}, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        all.setChecked(c.all);
        selected.setChecked(c.selected);
        InspectorSupport::selectBufferRows(*m, c.rows);
        d.current = c.current;
        EXPECT_EQ(scope.targets(d), c.targets);
        EXPECT_EQ(d.current, c.currentAfter);
    }

    // Every buffer hidden: the shown scopes reach nothing.
    for (auto& b : d.DB)
        b->setShow(false);
    d.current = 2;
    EXPECT_TRUE(BufferScope::targets(d, SelectShown).empty());
    EXPECT_EQ(BufferScope::targets(d, SelectCurrent), std::vector<int>{2});
}

TEST(BufferScope, TheBoxesExcludeEachOther)
{
    QCheckBox all, selected, other;
    BufferScope scope(&all, &selected);
    EXPECT_EQ(scope.selection(), SelectCurrent);

    // Each step clicks one box; the states after it, and the selection.
    const struct {
        QCheckBox* clicked;
        bool all, selected;
        int selection;
    } steps[] = {
        {&all, true, false, SelectShown},
        {&selected, false, true, SelectShownSelected},
        {&all, true, false, SelectShown},
        {&all, false, false, SelectCurrent},
        {&selected, false, true, SelectShownSelected},
        {&selected, false, false, SelectCurrent},
    };
    for (const auto& s : steps) {
        s.clicked->click();
        EXPECT_TRUE(scope.isScopeSwitch(s.clicked));
        EXPECT_EQ(all.isChecked(), s.all);
        EXPECT_EQ(selected.isChecked(), s.selected);
        EXPECT_EQ(scope.selection(), s.selection);
    }
    // Turning one off leaves the other as it was, even when both were on.
    all.setChecked(true);
    selected.setChecked(true);
    selected.setChecked(false);
    EXPECT_TRUE(scope.isScopeSwitch(&selected));
    EXPECT_TRUE(all.isChecked());
    EXPECT_FALSE(scope.isScopeSwitch(&other));
}

// Each buffer panel names the buffer it shows and edits, and the scope: a
// row selected in the buffer list is not what the panel edits, the current
// buffer (made so by a double-click in the list's first column) is.
TEST(BufferScope, ThePanelsNameTheBufferTheyEdit)
{
    for (const char* key : {"style", "extra", "errorbar"}) {
        SCOPED_TRACE(key);
        InspectorSupport::PanelFixture<BufferPanel> f(key, 3);
        ASSERT_NE(f.panel, nullptr);
        f.d.DB[1]->setComment(QStringLiteral("fit line"));
        f.d.DB[2]->setComment(QString());
        const auto* label = f.panel->view()->findChild<QLabel*>(QStringLiteral("editedBuffer"));
        ASSERT_NE(label, nullptr);

        f.m->setCurrentBuffer(0);
        EXPECT_EQ(label->text(), QStringLiteral("Editing buffer 0 \u2013 b0"));
        // A selected row is no current buffer.
        InspectorSupport::selectBufferRows(*f.m, {1});
        f.m->update();
        EXPECT_EQ(label->text(), QStringLiteral("Editing buffer 0 \u2013 b0"));
        f.m->setCurrentBuffer(1);
        EXPECT_EQ(label->text(), QStringLiteral("Editing buffer 1 \u2013 fit line"));
        f.m->setCurrentBuffer(2);
        EXPECT_EQ(label->text(), QStringLiteral("Editing buffer 2"));

        auto* all = f.panel->view()->findChild<QCheckBox*>(QStringLiteral("allbuffer"));
        auto* selected = f.panel->view()->findChild<QCheckBox*>(QStringLiteral("selbuffer"));
        ASSERT_TRUE(all && selected);
        all->click();
        EXPECT_EQ(label->text(), QStringLiteral("Editing every shown buffer, showing buffer 2"));
        selected->click();
        EXPECT_EQ(label->text(), QStringLiteral("Editing the selected buffers, showing buffer 2"));
        selected->click();
        EXPECT_EQ(label->text(), QStringLiteral("Editing buffer 2"));

        // A comment edited in the list shows at once; a long one is cut.
        f.m->setCurrentBuffer(0);
        f.d.DB[0]->setComment(QString(100, QLatin1Char('c')));
        f.d.replot();
        EXPECT_LT(label->text().size(), 80);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Editing buffer 0 \u2013 ccc")));
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    }
}
