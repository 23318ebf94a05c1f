#pragma once

// What a save of a document would store, held to tell later whether the
// document has changed since: a window marks its document edited only when
// it has (a replot alone, a refused operation, a key that did nothing leave
// it as it was).
//
// The keys of the document and of its sub-views are kept as archive bytes
// without the points; the buffers' point columns are kept by sharing them
// (SharedColumn), so taking the state copies no number. A column changed
// since is then a column of its own, and only such a column is compared
// number by number.
//
// The anchor of a text box that the view places (at an automatic place, or
// at data values) follows the window's size and the ranges: it is left out,
// so that a document shown in a resized window is the same document; so is
// the pointer offset a box keeps from its last press, which a click changes.

#include "model/SharedColumn.h"

#include <QByteArray>
#include <QRectF>

#include <vector>

class VexaDocument;

class StoredState {
public:
    // Takes the state. The document is not changed (the anchors left out
    // are set aside while the keys are taken, and put back).
    explicit StoredState(VexaDocument& document);

    // True when a save would store what it stored when this was taken.
    bool matches(VexaDocument& document) const;

private:
    struct Part {
        QByteArray keys;
        QRectF frame; // a sub-view's place in its main document's view
        std::vector<SharedColumn> columns; // X, Y, EX, EY of each buffer in turn
    };
    static void collect(VexaDocument& document, QRectF frame, std::vector<Part>& into);
    std::vector<Part> parts_;
};
