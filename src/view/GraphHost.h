#pragma once

// What a graph's tools, read-outs, keys and drops ask of the application:
// the tool palette, the point table's selection, the value read-outs, the
// normalise panel's references, the inspector panels, macro shortcuts and
// imports of dropped data. The application's controller implements it
// beside the model's services (ManagerServices); a view reaches it through
// the controller it was given (of()). Every service has a default, so that
// a graph without an application (a batch export, a test) behaves as an
// idle one: no tool, no selection, nothing shown.
//
// Main thread only.

#include "model/Tool.h"

#include <QPointF>
#include <QString>

#include <vector>

struct GraphicSettings;
class ManagerServices;
class VexaDocument;

class GraphHost {
public:
    virtual ~GraphHost() = default;

    // The host of the controller: itself when it is one, else the idle host.
    static GraphHost& of(ManagerServices* services);
    static const GraphHost& of(const ManagerServices* services);
    // The idle host of a graph without an application.
    static GraphHost& idle();

    // Which reference the next pick of the normx or normy tool sets: 0 the
    // first, 1 the second.
    int mpcount = 0;

    // Title of the selected cell of the application's tool palette.
    virtual QString mouseModeTitle() const { return QString(); }
    // The tool of that cell (Tool::None without one). A gesture, a key or a
    // drawing pass asks once and keeps the answer.
    Tool mouseTool() const { return toolNamed(mouseModeTitle()); }

    // Selected rows of the point table (the current buffer's points),
    // ascending; may reach beyond the buffer.
    virtual std::vector<int> selectedPointRows() const { return {}; }
    // The point table selects the row alone and scrolls it into view; or
    // selects nothing.
    virtual void selectPointRow(int row) { }
    virtual void deselectAllPoints() { }

    // A plain character typed in a graph or a floating panel, capitals
    // already folded to lower case: selects the tool of that key (if any),
    // then runs the tool-change handling for every character.
    virtual void getShortcut(int character) { }
    // The eight read-outs and their variables ("xpos1".."ypos2",
    // "dx1".."dy2") for a view point of the current document; the two-point
    // forms add the distance from the second point (the drag start or the
    // measure origin). The measure forms read each point moved by (-15, +15).
    virtual void showValues(QPointF point) { }
    virtual void showValues(QPointF point, QPointF from) { }
    virtual void showValuesMeasure(QPointF point) { }
    virtual void showValuesMeasure(QPointF point, QPointF from) { }
    // A click of the normx or normy tool: reference 1 and 2 in turn.
    virtual void setMouseLocation(double value) { }
    // The background line of the bgsub tool (slope and intercept to subtract).
    virtual void setLinBg(double a, double b) { }

    // Shows the inspector panel of the key.
    virtual void switchInspector(const QString& key) { }
    // A press beside the plot area chose axis 0..3 (AxisIndex): the axis
    // format or axis label panel on show turns to it, otherwise the axis
    // panel comes up on it.
    virtual void showAxisInInspector(int axis) { }
    // What the graphic panel holds for the next graphic drawn; none while
    // the panel was never shown.
    virtual const GraphicSettings* graphicSettings() const { return nullptr; }

    // Runs every stored macro whose shortcut is the character, exactly as
    // typed, in list order, each with its timer stopped first.
    virtual void ma_executeByShortcut(int character) { }

    // A drop on a graph: text, or a file that holds no picture, imported
    // into the document as ASCII columns with the import's defaults. The
    // result is the import's own: false when nothing was read (an
    // unreadable file has been reported to the user). Without an
    // application nothing is imported.
    virtual bool importDroppedText(VexaDocument& document, const QString& text) { return false; }
    virtual bool importDroppedFile(VexaDocument& document, const QString& path) { return false; }
};
