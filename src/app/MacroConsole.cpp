#include "app/MacroConsole.h"

#include "app/KeptWindowPlace.h"
#include "app/WindowPlacement.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

MacroConsole::MacroConsole(std::function<bool()> windowsShown, std::function<bool()> otherViewShows)
        : windowsShown_(std::move(windowsShown))
        , otherViewShows_(std::move(otherViewShows))
{
}

MacroConsole::~MacroConsole()
{
    endStreamLine();
    delete window_;
}

void MacroConsole::setStreams(std::FILE* out, std::FILE* err)
{
    endStreamLine();
    out_ = out;
    err_ = err;
}

void MacroConsole::build()
{
    // The same lines as the editor's console, for whoever does not keep the
    // editor open.
    window_ = new QWidget;
    window_->setObjectName(QStringLiteral("macroConsole"));
    window_->setWindowTitle(QStringLiteral("Macro Console"));
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("consoleWindowText"));
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_.attach(text);
    layout->addWidget(text);
    window_->resize(520, 300);
    place_ = new KeptWindowPlace(window_, QStringLiteral("ConsolePlace"), UserDefaults::standard());
    // Where the user left it, else at the bottom right of the free area;
    // whole on the screen either way.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!place_->restore() && screen) {
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(), window_->size().grownBy(WindowPlacement::border(QRect(), QRect())));
        frame.moveBottomRight(available.bottomRight());
        window_->move(WindowPlacement::fitInside(frame, available).topLeft());
    }
}

void MacroConsole::show()
{
    if (!window_)
        build();
    window_->show();
    window_->raise();
}

void MacroConsole::append(const QString& text, bool error)
{
    if (text.isEmpty())
        return;
    if (error)
        ++errors_;

    log_.append(text, error);

    if (windowsShown_()) {
        // The window comes up only while no console is on show: the lines
        // of a macro run from a graph window are never lost from sight.
        if (!otherViewShows_() && !(window_ && window_->isVisible()))
            show();
        log_.revealEnd();
        return;
    }

    // Without windows every console line goes to the stream of its kind.
    // The console starts each text on a line of its own (the macro puts a
    // line feed in front when it must); a line still open on the other
    // stream is ended there instead, so no message shares a line with an
    // error.
    std::FILE* stream = error ? err_ : out_;
    QString rest = text;
    if (openLine_ && (rest.startsWith(QLatin1Char('\n')) || openLine_ != stream)) {
        endStreamLine();
        if (rest.startsWith(QLatin1Char('\n')))
            rest.remove(0, 1);
    }
    if (rest.isEmpty())
        return;
    const QByteArray bytes = rest.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
    openLine_ = rest.endsWith(QLatin1Char('\n')) ? nullptr : stream;
}

void MacroConsole::writeNotice(const QString& text)
{
    endStreamLine();
    const QByteArray line = (QStringLiteral("vexa: ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), err_);
    std::fflush(err_);
}

void MacroConsole::endStreamLine()
{
    if (!openLine_)
        return;
    std::fputc('\n', openLine_);
    std::fflush(openLine_);
    openLine_ = nullptr;
}

void MacroConsole::clear()
{
    log_.clear();
    endStreamLine();
}
