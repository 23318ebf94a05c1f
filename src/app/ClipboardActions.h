#pragma once

// Copy, Cut and Paste of the Edit menu through the system clipboard:
// buffers and graphics between documents in formats of our own, the graph
// as a picture for other programs, and text and pictures from them. Each
// acts on the controller's current document and beeps without one.
//
// Main thread only.

#include "platform/Outcome.h"

#include <QByteArray>
#include <QString>

#include <utility>

class Manager;

class ClipboardActions {
public:
    explicit ClipboardActions(Manager& manager)
            : m_(manager)
    {
    }

    // Copy: the selected buffers when the inspector window is active, else
    // the current graphic, else the whole graph as a picture. Cut: only the
    // current graphic. Paste: the first of text (imported as ASCII), a
    // graphic, buffers or a picture that the clipboard offers. Data that
    // cannot be read changes nothing and is reported in the "Paste Error"
    // alert.
    void copy();
    void cut();
    void paste();
    static QString bufferMimeType(); // "application/x-vexa-buffer"
    static QString graphicMimeType(); // "application/x-vexa-graphic"

    // How far the next pasted graphic lands from the copied one: 20 points
    // more with each paste, back to none with each copy or cut.
    int pasteOffset() const { return pasteOffset_; }

private:
    // The graph of the main document as one PDF page; empty, with the
    // reason, when there is none.
    std::pair<QByteArray, Outcome> graphPDF() const;

    Manager& m_;
    int pasteOffset_ = 0;
};
