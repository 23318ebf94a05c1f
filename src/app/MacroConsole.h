#pragma once

// The macro console as the controller keeps it: the lines (ConsoleLog),
// how many of them were errors, a small window of its own ("Macro
// Console", made on its first show) and, in a run without windows, the
// two streams every line goes to: messages to the output stream, errors
// to the error stream (standard output and standard error unless a test
// points them elsewhere).
//
// Main thread only.

#include "app/ConsoleLog.h"

#include <QPointer>
#include <QString>

#include <cstdio>
#include <functional>

class KeptWindowPlace;
class QWidget;

class MacroConsole {
public:
    // windowsShown: whether windows are on the screen (else the streams);
    // otherViewShows: whether another view of the lines (the macro editor's)
    // is on show, so the window need not come up.
    MacroConsole(std::function<bool()> windowsShown, std::function<bool()> otherViewShows);
    ~MacroConsole();
    MacroConsole(const MacroConsole&) = delete;
    MacroConsole& operator=(const MacroConsole&) = delete;

    // Errors in dark red, messages in black. With windows on the screen the
    // window comes up while no view of the lines is on show; without, the
    // text goes to the stream of its kind.
    void append(const QString& text, bool error);
    // The lines go; what went to a stream stays there, and the next text
    // starts a line of its own.
    void clear();
    // A line "vexa: text" on the error stream, on a line of its own.
    void writeNotice(const QString& text);

    const ConsoleLog& log() const { return log_; }
    ConsoleLog& log() { return log_; }
    bool atLineStart() const { return log_.atLineStart(); }
    // Errors written since the console was made.
    int errors() const { return errors_; }

    // The window, made and shown.
    void show();
    // The window; null until first shown.
    QWidget* window() const { return window_; }

    void setStreams(std::FILE* out, std::FILE* err);

private:
    void build();
    // Ends a line left open on one of the streams.
    void endStreamLine();

    std::function<bool()> windowsShown_;
    std::function<bool()> otherViewShows_;
    ConsoleLog log_;
    int errors_ = 0;
    std::FILE* out_ = stdout;
    std::FILE* err_ = stderr;
    std::FILE* openLine_ = nullptr; // the stream whose last line has no line end yet
    QPointer<QWidget> window_;
    KeptWindowPlace* place_ = nullptr; // owned by the window
};
