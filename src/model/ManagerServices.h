#pragma once

// What the model asks of the application controller: what is current, the
// numeric variables, the refresh, the buffer selection and the axis pair.
// The controller lives above it and derives from this class; it hands
// itself to the documents, views and items it makes. What a graph's tools,
// read-outs, keys and drops ask of the application is view/GraphHost.
//
// The plain fields are the controller's own state, read and written directly
// as the rest of the program does with model fields. Every service has a
// default, so that a program without a controller (a batch export, a test)
// behaves as an idle application: no print mode, no current document, no
// selection.

#include "model/CurrentObjects.h"
#include "model/NumericVariables.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class GraphicItem;
class TextBoxItem;
class VexaDocument;

class ManagerServices {
public:
    virtual ~ManagerServices() = default;

    // --- state shared with documents, views and expressions -----------------
    // The current document, main document, expression document, text box
    // and graphic.
    CurrentObjects current;
    // Numeric variables shared by expressions, macros, tools and operations.
    NumericVariables GV;
    // 1 while a graph is printed, exported as a picture or copied.
    std::uint8_t printmode = 0;
    // The "show warnings" preference.
    std::uint8_t warnings = 1;

    // Stores a numeric variable, replacing an earlier value.
    void setVar(const QString& name, double value) { GV.insert(name, value); }

    // --- services ----------------------------------------------------------
    // Refreshes the inspector on show and the buffer and point tables.
    virtual void update() { }

    // Makes the document current with its main document (they differ for a
    // sub-view); the current text box and graphic become none. Null and
    // null leave the application without one. Without a controller only
    // the current objects change.
    virtual void setCurrentDoc(VexaDocument* document, VexaDocument* main);

    // Selected rows of the buffer table, ascending; may reach beyond the
    // buffer list.
    virtual std::vector<int> selectedBufferRows() const { return {}; }

    // The axis-pair choice of the tools and menus: 1, 2, or 0 for both.
    virtual int axis12() const { return 1; }

    // Makes the text box (or graphic) the current one, the other kind none,
    // refreshes and replots the current document. Only with a current
    // document; otherwise, and for none, nothing is current afterwards.
    void setCurrentText(TextBoxItem* text);
    void setCurrentGraphic(GraphicItem* graphic);

    // A text box or graphic left its document: whoever still points at it
    // (a panel showing it) lets go. The current text box and graphic are
    // the caller's to clear.
    virtual void itemTakenAway(const void* item) { }

    // The idle controller of a program that has none: what a view, item or
    // command made without a controller works with.
    static ManagerServices& idle();
};
