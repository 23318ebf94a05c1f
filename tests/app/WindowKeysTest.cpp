// Windows coming and going and keys typed keep what the user chose: coming
// back to a document window from the inspector keeps its current text box,
// graphic and sub-view, and closing a window makes the one left current;
// keys with Ctrl, Alt or Meta, and letters typed into the inspector's
// read-outs, pick no tool; the text tool's new box lies where it was
// clicked, inside the view, and a box that takes keys is the current one.

#include "AppFixtures.h"

#include "app/InspectorHost.h"
#include "app/ValueReadouts.h"
#include "model/ManagerServices.h"
#include "platform/UndoManager.h"
#include "view/GraphWidget.h"
#include "view/Graphic.h"
#include "view/VexaTextView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Makes the window the active one, as a click into it does.
void activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

void sendKey(QWidget* to, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
    QApplication::processEvents();
}

// Letters typed one by one, as the keyboard sends them.
void typeLetters(QWidget* to, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        sendKey(to, key, QString(c));
    }
}

// A press and a release of the left button at a view point of the graph.
void click(GraphWidget& graph, QPointF viewPoint)
{
    const QPointF at(viewPoint.x(), graph.height() - viewPoint.y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, graph.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&graph, &event);
        QApplication::processEvents();
    }
}

VexaTextView* onlyBox(VexaDocument& d)
{
    return d.T.size() == 1 ? dynamic_cast<VexaTextView*>(d.T.front().get()) : nullptr;
}

} // namespace

TEST(WindowActivation, ComingBackFromTheInspectorKeepsTheCurrentTextGraphicAndSubview)
{
    enum class Current { Graphic, Text, Subview };
    for (Current current : {Current::Graphic, Current::Text, Current::Subview}) {
        SCOPED_TRACE(int(current));
        AppFixtures::ShownWindow t;
        activate(t.w);
        VexaDocument* sub = nullptr;
        GraphicItem* graphic = nullptr;
        TextBoxItem* text = nullptr;
        switch (current) {
        case Current::Graphic: {
            auto g = std::make_unique<Graphic>();
            g->setDefaults();
            g->setup(&t.m, &t.d);
            g->setPoints(100, 100, 200, 150);
            graphic = g.get();
            t.d.G.push_back(std::move(g));
            t.m.setCurrentGraphic(graphic);
            break;
        }
        case Current::Text:
            t.d.T.push_back(std::make_unique<VexaTextView>(QRectF(100, 100, 10, 15), &t.m, &t.d));
            text = t.d.T.back().get();
            t.m.setCurrentText(text);
            break;
        case Current::Subview:
            sub = AppFixtures::addSubview(t.m, t.d, QRectF(300, 200, 200, 150));
            ASSERT_TRUE(sub);
            t.m.setCurrentDoc(sub, &t.d);
            break;
        }
        VexaDocument* const currentDocument = t.m.current.document;

        // A click into the inspector window, then back on the graph.
        activate(t.m.inspectorWindow());
        activate(t.w);
        ASSERT_TRUE(t.w->isActiveWindow());
        EXPECT_EQ(t.m.current.document, currentDocument);
        EXPECT_EQ(t.m.current.main, &t.d);
        EXPECT_EQ(t.m.current.graphic, graphic);
        EXPECT_EQ(t.m.current.text, text);
        if (graphic) {
            // The keys still reach it.
            double x1, y1, x2, y2;
            sendKey(&t.graph, Qt::Key_Right, QString());
            static_cast<Graphic*>(graphic)->getPoints(x1, y1, x2, y2);
            EXPECT_EQ(x1, 101);
        }

        // The window of another document makes that one current, with no
        // text box or graphic of the first.
        DocumentWindowQt* other = t.m.openDocument(std::make_unique<VexaDocument>(), true);
        activate(other);
        EXPECT_EQ(t.m.current.document, &other->document());
        EXPECT_EQ(t.m.current.text, nullptr);
        EXPECT_EQ(t.m.current.graphic, nullptr);
        activate(t.w);
        EXPECT_EQ(t.m.current.document, &t.d);
    }
}

TEST(WindowActivation, ClosingOneOfTwoWindowsMakesTheOtherCurrentAtOnce)
{
    AppFixtures::ShownWindow t;
    DocumentWindowQt* other = t.m.openDocument(std::make_unique<VexaDocument>(), true);
    activate(other);
    ASSERT_EQ(t.m.current.document, &other->document());
    // The inspector comes to the front, as the window manager may bring it.
    activate(t.m.inspectorWindow());
    other->closeWithoutAsking();
    EXPECT_EQ(t.m.current.document, &t.d);
    EXPECT_EQ(t.m.current.main, &t.d);

    // The last window closed leaves nothing current.
    t.w->closeWithoutAsking();
    EXPECT_EQ(t.m.current.document, nullptr);
}

TEST(ToolKeys, KeysWithCtrlAltOrMetaPickNoTool)
{
    AppFixtures::ShownWindow t;
    t.m.selectMouseMode(QStringLiteral("select"));
    // Nothing to undo: the menu item is off and Ctrl+Z reaches the graph.
    ASSERT_FALSE(t.d.undoManager().canUndo());
    // clang-format off
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Ctrl+Z at the end of the undo stack", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+D, which no menu has",           Qt::Key_D, Qt::ControlModifier},
        {"Ctrl+Shift+U",                        Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier},
        {"Alt+M, a macro key",                  Qt::Key_M, Qt::AltModifier},
        {"Meta+R",                              Qt::Key_R, Qt::MetaModifier},
    };
    // clang-format on
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        sendKey(&t.graph, k.key, QString(QChar(k.key - Qt::Key_A + 'a')), k.modifiers);
        EXPECT_EQ(t.m.mouseModeTitle(), QStringLiteral("select"));
    }
    // The letter alone is the tool's key.
    sendKey(&t.graph, Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(t.m.mouseModeTitle(), QStringLiteral("downscale"));
}

TEST(ToolKeys, LettersTypedIntoTheInspectorsReadOutsPickNoToolOrPanel)
{
    AppFixtures::ShownWindow t;
    activate(t.m.inspectorWindow());
    t.m.selectMouseMode(QStringLiteral("select"));
    const Manager::DataPanes& panes = t.m.dataPanes();
    std::vector<std::pair<QString, QLineEdit*>> fields
        = {{"Buffer", panes.dataBuffer}, {"Points", panes.dataPoints}, {"Comment", panes.dataComment}};
    for (const char* name : {"x1val", "y1val", "dx1val", "dy1val", "x2val", "y2val", "dx2val", "dy2val"})
        fields.emplace_back(name, t.m.inspectorWindow()->findChild<QLineEdit*>(QLatin1String(name)));
    const bool generalShown = t.m.inspectors().isShown(InspectorKey::General);
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(field);
        // A read-out: no typing, and no focus from a click or Tab.
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
        // Keys that reach it all the same stay there.
        typeLetters(field, QStringLiteral("raw signal zrd"));
        EXPECT_EQ(t.m.mouseModeTitle(), QStringLiteral("select"));
        EXPECT_EQ(t.m.inspectors().isShown(InspectorKey::General), generalShown);
        EXPECT_FALSE(t.m.inspectors().isShown(InspectorKey::Legend));
    }
    // A letter typed into the window itself still picks its tool.
    sendKey(t.m.inspectorWindow(), Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(t.m.mouseModeTitle(), QStringLiteral("zoom"));
}

TEST(TextTool, ANewBoxStartsAtTheClickInsideTheView)
{
    // Near each edge of the 600 x 450 view, and in the middle.
    const struct {
        QPointF click;
        QPointF corner; // the box's top left corner
    } cases[] = {
        {{200, 445}, {200, 445}}, // 5 below the top edge: the box hangs from the click
        {{200, 449.5}, {200, 449.5}}, // half a point below it
        {{200, 5}, {200, 15}}, // at the bottom the box stands on the edge
        {{597, 300}, {590, 300}}, // at the right edge it is pushed inside
        {{300, 200}, {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click.x() * 1000 + c.click.y());
        AppFixtures::ShownWindow t;
        activate(t.w);
        t.m.getShortcut('t');
        click(t.graph, c.click);
        VexaTextView* box = onlyBox(t.d);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->tloc, c.corner);
        const QSizeF view = t.graph.view().boundsSize();
        auto inside = [&view](const QRectF& f) {
            return f.left() >= 0 && f.right() <= view.width() && f.top() >= 0 && f.bottom() <= view.height();
        };
        EXPECT_TRUE(inside(box->frame()));
        // What is typed shows there, in the editor over the box.
        QTextEdit* editor = t.graph.textEditor();
        ASSERT_TRUE(editor);
        typeLetters(editor, QStringLiteral("Ab"));
        EXPECT_EQ(box->string(), QStringLiteral("Ab"));
        EXPECT_NEAR(box->frame().y() + box->frame().height(), c.corner.y(), 1e-9);
        EXPECT_TRUE(QRect(QPoint(0, 0), t.graph.size()).contains(editor->geometry().topLeft()));
        EXPECT_EQ(t.m.current.text, box);
    }
}

TEST(TextTool, ABoxThatTakesKeysIsTheCurrentTextBox)
{
    AppFixtures::ShownWindow t;
    activate(t.w);
    t.m.getShortcut('t');
    click(t.graph, QPointF(200, 300));
    VexaTextView* box = onlyBox(t.d);
    ASSERT_TRUE(box);
    ASSERT_EQ(t.graph.editedBox(), box);
    typeLetters(t.graph.textEditor(), QStringLiteral("x"));
    ASSERT_EQ(t.m.current.text, box);

    // In the inspector the tool's own key is typed again: the text tool
    // forgets its current box. Back in the window the editor takes the keys
    // again, and its box is the current text box (frame, text panel).
    activate(t.m.inspectorWindow());
    sendKey(t.m.inspectorWindow(), Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(t.m.current.text, nullptr);
    activate(t.w);
    EXPECT_EQ(t.m.current.text, box);
    EXPECT_EQ(t.graph.editedBox(), box);
    t.m.current.text = nullptr; // forgotten by whatever means
    typeLetters(t.graph.textEditor(), QStringLiteral("y"));
    EXPECT_EQ(t.m.current.text, box);
    EXPECT_EQ(box->string(), QStringLiteral("xy"));

    // Another tool chosen in the inspector ends the editing: the box takes
    // no keys, and "s" picks the select tool.
    activate(t.m.inspectorWindow());
    sendKey(t.m.inspectorWindow(), Qt::Key_M, QStringLiteral("m"));
    activate(t.w);
    EXPECT_EQ(t.graph.editedBox(), nullptr);
    sendKey(&t.graph, Qt::Key_S, QStringLiteral("s"));
    EXPECT_EQ(box->string(), QStringLiteral("xy"));
    EXPECT_EQ(t.m.mouseModeTitle(), QStringLiteral("select"));
}
