/*
 * Applies character formatting from the Format menu (font, bold, italic, underline, size steps,
 * colour) to the text box the user is working on. Each command finds its target with box(), reads
 * the present state through range() and hands a format change to restyle(). restyle() works
 * through the box's open editor when there is one, keeping its cursor; otherwise it restyles the
 * whole box document and registers an undo holding the HTML from before. Fonts arrive through the
 * FontChange relay: chooseFont() makes this object the receiver under fontId before the panel
 * opens, and receiveFont() applies only changes carrying that id. The colour panel is a non-modal
 * QColorDialog made on first use and deleted by this object.
 */
#include "app/TextFormat.h"

#include "app/DocumentWindowQt.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/Font.h"
#include "view/GraphWidget.h"
#include "view/TextRuns.h"
#include "view/VexaTextView.h"

#include <QColorDialog>
#include <QKeySequence>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

TextFormat::TextFormat(ManagerServices& manager, FontChange& relay, QObject* parent)
        : QObject(parent)
        , M(manager)
        , relay_(relay)
{
}

TextFormat::~TextFormat()
{
    delete colorPanel_;
}

QMenu* TextFormat::menu(QWidget* owner)
{
    // The menu is built on the first call and the same one is returned afterwards; the owner
    // passed on later calls is not used.
    if (menu_)
        return menu_;
    menu_ = new QMenu(QStringLiteral("Format"), owner);
    // clang-format off
    const struct {
        const char* title;
        QKeySequence key;
        void (TextFormat::*action)();
    } items[] = {
        {"Font…", QKeySequence(Qt::CTRL | Qt::Key_T), &TextFormat::chooseFont},
        {nullptr, {}, nullptr},
        {"Bold", QKeySequence::Bold, &TextFormat::toggleBold},
        {"Italic", QKeySequence::Italic, &TextFormat::toggleItalic},
        {"Underline", QKeySequence::Underline, &TextFormat::toggleUnderline},
        {nullptr, {}, nullptr},
        {"Bigger", QKeySequence(), &TextFormat::bigger},
        {"Smaller", QKeySequence(), &TextFormat::smaller},
        {nullptr, {}, nullptr},
        {"Text Colour…", QKeySequence(), &TextFormat::chooseColor},
    };
    // clang-format on
    for (const auto& item : items) {
        // A null title in the table stands for a separator, so the table can group entries.
        if (!item.title) {
            menu_->addSeparator();
            continue;
        }
        QAction* a = menu_->addAction(QString::fromUtf8(item.title));
        a->setShortcut(item.key);
        // The member pointer is captured by value, so each action calls its own command on this
        // object.
        connect(a, &QAction::triggered, this, [this, run = item.action] { (this->*run)(); });
    }
    return menu_;
}

VexaTextView* TextFormat::box() const
{
    // The current text view wins; otherwise the box being edited in the current main window's
    // graph widget is used, or null when there is neither.
    if (auto* current = dynamic_cast<VexaTextView*>(M.current.text))
        return current;
    // A box still being edited stays the target when its window, coming back
    // to the front after the font or colour panel, made nothing current.
    auto* window = M.current.main ? dynamic_cast<DocumentWindowQt*>(M.current.main->W) : nullptr;
    return window ? window->graphWidget().editedBox() : nullptr;
}

QTextEdit* TextFormat::editorOf(const VexaTextView& box)
{
    // A box reaches its window through its document's main document (MPD) when it has one, else
    // through its own document.
    const VexaDocument* d = box.PD;
    const VexaDocument* main = d && d->MPD ? d->MPD : d;
    auto* window = main ? dynamic_cast<DocumentWindowQt*>(main->W) : nullptr;
    // The editor is returned only while the graph widget is editing this very box; any other box
    // gets null and is restyled as a whole.
    if (!window || window->graphWidget().editedBox() != &box)
        return nullptr;
    return window->graphWidget().textEditor();
}

QTextCursor TextFormat::range(VexaTextView& box) const
{
    // While the box is edited, formatting follows the editor's cursor, which is a selection or an
    // empty cursor at the caret; otherwise the whole document is selected.
    if (QTextEdit* editor = editorOf(box))
        return editor->textCursor();
    QTextCursor all(&box.document());
    all.select(QTextCursor::Document);
    return all;
}

QFont TextFormat::font() const
{
    VexaTextView* b = box();
    // Without a box, the user font at 12 points is reported.
    return b ? TextRuns::fontAt(range(*b)) : Font::userFont(12);
}

QColor TextFormat::color() const
{
    VexaTextView* b = box();
    const QBrush ink = b ? TextRuns::formatAt(range(*b)).foreground() : QBrush();
    // A foreground that was never set reads as black rather than as an invalid colour.
    return ink.style() == Qt::NoBrush ? QColor(Qt::black) : ink.color();
}

void TextFormat::restyle(const std::function<void(QTextCharFormat&)>& change)
{
    VexaTextView* b = box();
    // No box, or a box without a document: a beep and no change.
    if (!b || !b->PD) {
        Alert::beep();
        return;
    }
    QTextCursor chars = range(*b);
    if (QTextEdit* editor = editorOf(*b)) {
        TextRuns::restyle(chars, change);
        // Without a selection the change is in the cursor, for what is typed
        // next.
        editor->setTextCursor(chars);
    } else {
        // The HTML is taken before the change so registerUndo gets the earlier formatting.
        const QString before = b->document().toHtml();
        TextRuns::restyle(chars, change);
        TextRuns::registerUndo(*b, before);
    }
    // Afterwards the box learns of the change and the main document (MPD when present) is
    // replotted.
    b->textHasChanged();
    VexaDocument* d = b->PD;
    (d->MPD ? d->MPD : d)->replot();
}

void TextFormat::takeFontPanel()
{
    // The current font goes along as the value the panel starts from.
    relay_.setReceiver(0, fontId, font(), this);
}

void TextFormat::chooseFont()
{
    if (box())
        takeFontPanel();
    // The panel is brought forward even with no box; then this object is not made the receiver.
    relay_.orderFrontFontPanel();
}

void TextFormat::receiveFont(const FontChange& relay)
{
    // Changes addressed to another id are ignored.
    if (relay.fid() != fontId)
        return;
    const QFont picked = relay.font();
    restyle([&picked](QTextCharFormat& f) { TextRuns::setFont(f, picked); });
}

void TextFormat::toggleBold()
{
    // Any weight below Bold turns bold on: Normal (400) gives on = true, Bold (700) gives false.
    const bool on = font().weight() < QFont::Bold;
    restyle([on](QTextCharFormat& f) { TextRuns::setBold(f, on); });
}

void TextFormat::toggleItalic()
{
    const bool on = !font().italic();
    restyle([on](QTextCharFormat& f) { TextRuns::setItalic(f, on); });
}

void TextFormat::toggleUnderline()
{
    const bool on = !font().underline();
    restyle([on](QTextCharFormat& f) { f.setFontUnderline(on); });
}

void TextFormat::bigger()
{
    const VexaTextView* b = box();
    // The box document's default font is passed to stepSize as the font the sizes step from; with
    // no box, restyle beeps anyway.
    const QFont own = b ? b->document().defaultFont() : QFont();
    restyle([&own](QTextCharFormat& f) { TextRuns::stepSize(f, own, 1); });
}

void TextFormat::smaller()
{
    const VexaTextView* b = box();
    const QFont own = b ? b->document().defaultFont() : QFont();
    restyle([&own](QTextCharFormat& f) { TextRuns::stepSize(f, own, -1); });
}

void TextFormat::chooseColor()
{
    // No box: a beep, and the panel does not open.
    if (!box()) {
        Alert::beep();
        return;
    }
    if (!colorPanel_) {
        colorPanel_ = new QColorDialog;
        colorPanel_->setObjectName(QStringLiteral("textColorPanel"));
        colorPanel_->setWindowTitle(QStringLiteral("Text Colour"));
        colorPanel_->setOption(QColorDialog::DontUseNativeDialog, true);
        colorPanel_->setModal(false);
        // A picked colour goes through setColor, which restyles whatever box is current at that
        // moment.
        connect(colorPanel_, &QColorDialog::colorSelected, this, [this](const QColor& c) { setColor(c); });
    }
    // Each time it opens, the panel starts on the colour at the current range.
    colorPanel_->setCurrentColor(color());
    colorPanel_->show();
    colorPanel_->raise();
    colorPanel_->activateWindow();
}

QColorDialog* TextFormat::colorPanel() const
{
    return colorPanel_;
}

void TextFormat::setColor(const QColor& color)
{
    // Invalid colours change nothing.
    if (!color.isValid())
        return;
    restyle([&color](QTextCharFormat& f) { f.setForeground(color); });
}
