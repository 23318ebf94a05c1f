/*
 * Implements the per-window notice label. post() finds the window's notice by object name among
 * its direct children, making one on first use. add() appends a line, keeps at most maxLines, lays
 * the label over the window's bottom and restarts the single-shot timer. When the timer fires or
 * the user clicks the notice, its lines are cleared and it hides. An event filter on the window
 * keeps it in place while the window is resized.
 */
#include "app/TransientNotice.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

const char* const kName = "transientNotice";

} // namespace

TransientNotice::TransientNotice(QWidget* window)
        : QLabel(window)
{
    // The name is what of() looks for among the window's direct children.
    setObjectName(QLatin1String(kName));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setMargin(6);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    // The colours of a tool tip: a passing remark, not an alert.
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Clearing the lines makes the next post start afresh instead of adding below lines
        // already gone.
        lines_.clear();
        hide();
    });
    // Watching the parent window lets eventFilter follow its resizes.
    window->installEventFilter(this);
}

TransientNotice* TransientNotice::of(QWidget* window)
{
    return window ? window->findChild<TransientNotice*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TransientNotice::post(QWidget* window, const QString& text)
{
    if (!window || text.isEmpty())
        return;
    TransientNotice* notice = of(window);
    if (!notice)
        notice = new TransientNotice(window);
    notice->add(text);
}

void TransientNotice::add(const QString& text)
{
    lines_ << text;
    // With maxLines at 4, a fifth post drops the oldest line.
    while (lines_.size() > maxLines)
        lines_.removeFirst();
    setText(lines_.join(QLatin1Char('\n')));
    place();
    show();
    raise();
    // Restarting the timer keeps every line on show shownMilliseconds from the latest one.
    timer_.start(shownMilliseconds);
}

// Across the bottom of the window, a little inside its edges.
void TransientNotice::place()
{
    const QWidget* window = parentWidget();
    constexpr int inset = 8;
    const int width = std::max(window->width() - 2 * inset, 50);
    // Height is what the wrapped text needs, capped at half the window and never below 20; width
    // is at least 50. A 400×300 window gives width 384, a height of at most 150, and a top at 300
    // − height − 8.
    const int height = std::min(heightForWidth(width), std::max(window->height() / 2, 20));
    setGeometry(inset, window->height() - height - inset, width, height);
}

bool TransientNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // The event is passed on, not consumed, so the window still gets its resize.
    return QLabel::eventFilter(watched, event);
}

void TransientNotice::mousePressEvent(QMouseEvent* event)
{
    timer_.stop();
    lines_.clear();
    hide();
    event->accept();
}
