#pragma once

// What the user acts on now: the current document, its main document, the
// document the expression functions read, and the current text box or
// graphic. The controller keeps one of these; everything that needs to know
// what is current reads it, and a document that goes away is let go of here
// in one call, whatever of it was current.
//
// Main thread only.

class GraphicItem;
class TextBoxItem;
class VexaDocument;

struct CurrentObjects {
    // The current document: the one whose window is main, or the sub-view
    // last pressed in it.
    VexaDocument* document = nullptr;
    // Its main document (itself unless it is a sub-view): the one drawn,
    // saved and printed.
    VexaDocument* main = nullptr;
    // The document the expression language's document functions read: the
    // current document, and during a drawing pass the document drawn
    // (DrawingScope).
    VexaDocument* drawing = nullptr;
    // The current text box or graphic; at most one of them is set.
    TextBoxItem* text = nullptr;
    GraphicItem* graphic = nullptr;

    // Clears every pointer that reaches the document, one of its sub-views
    // (at any depth) or an item they own. True when the current document
    // (or its main document) was among them.
    bool forget(const VexaDocument& document);
    // Clears the current text box or graphic when it is the item.
    void forgetItem(const void* item);

    // Whether the candidate is the document itself or one of its sub-views,
    // at any depth.
    static bool liesIn(const VexaDocument* candidate, const VexaDocument* document);

    // A drawing pass: the expressions it evaluates (dynamic symbol sizes,
    // axis label scales) read the document drawn, and whatever they read
    // before comes back when the pass ends, so that a window painting in
    // the back never turns a macro's expressions to its own document.
    class DrawingScope {
    public:
        DrawingScope(CurrentObjects& current, VexaDocument* drawn)
                : current_(current)
                , before_(current.drawing)
        {
            current.drawing = drawn;
        }
        ~DrawingScope() { current_.drawing = before_; }
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;

    private:
        CurrentObjects& current_;
        VexaDocument* before_;
    };
};
