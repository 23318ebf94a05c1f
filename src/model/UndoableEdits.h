#pragma once

// Changes to a document's buffers that the window's Edit > Undo takes back
// exactly, and the names its steps carry.
//
// Each change keeps in its step what it took away (the points with the rows
// they held, the buffers with their places in the list) and registers its
// own way back, which registers the change again as the redo. A step that
// names rows is dropped, not run, once the rows changed under it by a change
// that undo cannot take back (a macro's cut, a sort).

#include "model/DataBuffer.h"
#include "model/DocumentItems.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class VexaDocument;

// Every step of a document's undo has one of these names.
enum class UndoStep {
    RangeChange,
    MovePoint,
    MoveBuffers,
    Normalize,
    DeletePoints,
    CutInside,
    CutOutside,
    DeleteBuffers,
    DeleteTextBox,
    DeleteGraphic,
    TextChange,
    DeleteAllGraphics,
    DeleteAllTexts,
    DeleteSubview,
    DeleteAllSubviews,
    Cut,
    Paste,
    LoadFromDocument,
};

// What the Edit menu shows after "Undo " and "Redo ".
QString undoStepName(UndoStep step);

// Buffers out of a document's list, each with the place it held.
struct BufferPlaces {
    struct Entry {
        int place = 0;
        std::unique_ptr<DataBuffer> buffer;
    };
    std::vector<Entry> entries; // ascending places
    bool empty() const { return entries.empty(); }
};

namespace UndoableEdits {

// Opens a step of the document's undo with its name; close it with
// endStep. Everything registered in between is one step, which replots the
// document once after it has run, on undo and on redo.
void beginStep(VexaDocument& d, UndoStep name);
void endStep(VexaDocument& d);

// Takes the buffers at `places` (out-of-range and repeated places skipped)
// out of the list, keeping them and their places; the current buffer's index
// follows its buffer, or stays when that buffer is taken. Not undoable by
// itself: the pieces for changes that are.
BufferPlaces takeBuffers(VexaDocument& d, const std::vector<int>& places);
// Puts them back at their places (a place past the end of the list appends).
// The buffers now in the list, in order.
std::vector<DataBuffer*> putBuffers(VexaDocument& d, BufferPlaces buffers);

// Removes the buffers at `places` as one step named `name`; its undo puts
// them back where they were, with every point, column, style and text, and
// the current buffer as it was. Then the document replots. Nothing to remove
// makes no step.
void removeBuffers(VexaDocument& d, const std::vector<int>& places, UndoStep name);
// Puts buffers into the list at their places as one step named `name`
// (its undo takes those buffers out again); then the document replots.
void insertBuffers(VexaDocument& d, BufferPlaces buffers, UndoStep name);

// Removes the text boxes or graphics for which `which` holds as one step
// named `name`; its undo puts them back at their places in the list. They
// stop being the current text or graphic. Nothing to remove makes no step.
// Then the document replots.
void removeTextBoxes(VexaDocument& d, const std::function<bool(const TextBoxItem&)>& which, UndoStep name);
void removeGraphics(VexaDocument& d, const std::function<bool(const GraphicItem&)>& which, UndoStep name);

// The pieces below go inside a step (beginStep .. endStep) and leave the
// replot to it.

// The buffers, text boxes and graphics a change has just added to the
// document (those in its lists now that are not among `before`): registers
// their way out, which keeps them for the redo.
void tookInBuffers(VexaDocument& d, const std::vector<const DataBuffer*>& before);
void tookInGraphics(VexaDocument& d, const std::vector<const GraphicItem*>& before);
// What the lists hold now, for the functions above.
std::vector<const DataBuffer*> buffersOf(const VexaDocument& d);
std::vector<const GraphicItem*> graphicsOf(const VexaDocument& d);

// A change that may replace a document's lists and settings wholesale (a
// load from another document file). Made before the change, it sets the
// buffers, text boxes and graphics aside, leaving stand-ins in the lists,
// so that whether the change replaced a list shows by the stand-ins being
// gone; it notes the settings too. Right after the change, changed() puts
// back every list the change did not replace (nothing else may look at the
// document before) and says whether anything was replaced; registerUndo
// (inside a step) then registers the way back of what was: the lists with
// their very objects, and the settings. A Replacement that goes without
// either puts back what was not replaced and registers nothing.
class Replacement {
public:
    explicit Replacement(VexaDocument& d);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool changed();
    void registerUndo();

private:
    struct Held;
    void settle();
    VexaDocument& d_;
    std::unique_ptr<Held> held_;
    bool settled_ = false;
    bool changed_ = false;
};

// Removes the points at `rows` of the buffer (which the document holds),
// registering the way back: the points at their rows with all their
// columns, while the rows are those the removal left.
void removePoints(VexaDocument& d, DataBuffer& b, const std::vector<int>& rows);

// Sets the point at `row` to (x, y), registering the way back to the values
// it had, while the buffer's rows are those of now.
void setPoint(VexaDocument& d, DataBuffer& b, int row, double x, double y);

} // namespace UndoableEdits
