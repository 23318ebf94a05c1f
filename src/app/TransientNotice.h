#pragma once

// A few lines of text over the bottom edge of a window that tell the user
// something in passing: what an import left out, say. It asks nothing, takes
// no focus and no key, and goes by itself after a while (or at a click);
// the window goes on working under it. A new notice is added below those
// still on show.

#include <QLabel>
#include <QStringList>
#include <QTimer>

class TransientNotice : public QLabel {
public:
    // Shows the text over `window`, making the window's notice on first use.
    static void post(QWidget* window, const QString& text);
    // The window's notice; null when it never had one.
    static TransientNotice* of(QWidget* window);

    // How long a notice stays, from its last line.
    static constexpr int shownMilliseconds = 15000;
    // The lines kept at most; older ones give way.
    static constexpr int maxLines = 4;

    const QStringList& lines() const { return lines_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit TransientNotice(QWidget* window);
    void add(const QString& text);
    void place();

    QStringList lines_;
    QTimer timer_;
};
