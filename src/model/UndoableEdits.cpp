#include "model/UndoableEdits.h"

#include "model/ManagerServices.h"
#include "model/VexaDocument.h"

#include <algorithm>

QString undoStepName(UndoStep step)
{
    // clang-format off
    static const struct {
        UndoStep step;
        const char* name;
    } names[] = {
        {UndoStep::RangeChange,   "Range Change"},
        {UndoStep::MovePoint,     "Move Point"},
        {UndoStep::MoveBuffers,   "Move Buffers"},
        {UndoStep::Normalize,     "Normalize"},
        {UndoStep::DeletePoints,  "Delete Points"},
        {UndoStep::CutInside,     "Cut Inside"},
        {UndoStep::CutOutside,    "Cut Outside"},
        {UndoStep::DeleteBuffers, "Delete Buffers"},
        {UndoStep::DeleteTextBox, "Delete Text Box"},
        {UndoStep::DeleteGraphic, "Delete Graphic"},
        {UndoStep::TextChange,    "Text Change"},
    };
    // clang-format on
    for (const auto& n : names)
        if (n.step == step)
            return QLatin1String(n.name);
    return QString();
}

namespace UndoableEdits {

namespace {

// A step replots once, after everything else in it has run, on undo and on
// redo alike: the replot is registered first, so it runs last; the closing
// action is registered last, runs first, and registers the replot first
// into the step being built for the way back.
void closingAction(VexaDocument* d);

void replotAction(VexaDocument* d)
{
    d->undoManager().registerUndo(d, [d] { closingAction(d); });
    d->replot();
}

void closingAction(VexaDocument* d)
{
    d->undoManager().registerUndo(d, [d] { replotAction(d); });
}

} // namespace

void beginStep(VexaDocument& d, UndoStep name)
{
    d.undoManager().beginUndoGrouping(undoStepName(name));
    d.undoManager().registerUndo(&d, [p = &d] { replotAction(p); });
}

void endStep(VexaDocument& d)
{
    d.undoManager().registerUndo(&d, [p = &d] { closingAction(p); });
    d.undoManager().endUndoGrouping();
}

BufferPlaces takeBuffers(VexaDocument& d, const std::vector<int>& places)
{
    std::vector<int> sorted;
    for (int p : places)
        if (p >= 0 && p < d.bufferCount())
            sorted.push_back(p);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    BufferPlaces taken;
    for (int p : sorted)
        taken.entries.push_back({p, std::move(d.DB[std::size_t(p)])});
    std::erase_if(d.DB, [](const auto& b) { return !b; });
    return taken;
}

std::vector<DataBuffer*> putBuffers(VexaDocument& d, BufferPlaces buffers)
{
    // In ascending order each place is counted among the buffers already
    // back, so every buffer lands where it was.
    std::vector<DataBuffer*> back;
    for (auto& e : buffers.entries) {
        if (!e.buffer)
            continue;
        const std::size_t at = std::min(std::size_t(std::max(e.place, 0)), d.DB.size());
        back.push_back(e.buffer.get());
        d.DB.insert(d.DB.begin() + std::ptrdiff_t(at), std::move(e.buffer));
    }
    return back;
}

namespace {

std::vector<int> placesOf(const VexaDocument& d, const std::vector<DataBuffer*>& buffers)
{
    std::vector<int> places;
    for (DataBuffer* b : buffers)
        for (std::size_t i = 0; i < d.DB.size(); ++i)
            if (d.DB[i].get() == b)
                places.push_back(int(i));
    return places;
}

void registerPutBack(VexaDocument* d, std::shared_ptr<BufferPlaces> held, int current);

// The way back of putting buffers in: takes those very buffers out again,
// wherever the list holds them now. Aimed at each of them, so that it goes
// when one of them is removed without undo.
void registerTakeOut(VexaDocument* d, const std::vector<DataBuffer*>& buffers, int current)
{
    UndoManager::Aim aim{{d}, {}, {}};
    aim.targets.insert(aim.targets.end(), buffers.begin(), buffers.end());
    d->undoManager().registerUndo(std::move(aim), [d, buffers, current] {
        const int before = d->current;
        auto held = std::make_shared<BufferPlaces>(takeBuffers(*d, placesOf(*d, buffers)));
        registerPutBack(d, held, before);
        d->current = current;
    });
}

// The way back of taking buffers out: the step keeps them alive (and with
// them the older steps that act on them) until it runs or goes.
void registerPutBack(VexaDocument* d, std::shared_ptr<BufferPlaces> held, int current)
{
    UndoManager::Aim aim{{d}, {}, {}};
    for (const auto& e : held->entries)
        aim.holds.push_back(e.buffer.get());
    d->undoManager().registerUndo(std::move(aim), [d, held, current] {
        const int before = d->current;
        const std::vector<DataBuffer*> back = putBuffers(*d, std::move(*held));
        registerTakeOut(d, back, before);
        d->current = current;
    });
}

} // namespace

void removeBuffers(VexaDocument& d, const std::vector<int>& places, UndoStep name)
{
    const int current = d.current;
    auto held = std::make_shared<BufferPlaces>(takeBuffers(d, places));
    if (!held->empty()) {
        beginStep(d, name);
        registerPutBack(&d, held, current);
        endStep(d);
    }
    d.replot();
}

void insertBuffers(VexaDocument& d, BufferPlaces buffers, UndoStep name)
{
    const int current = d.current;
    const std::vector<DataBuffer*> back = putBuffers(d, std::move(buffers));
    if (!back.empty()) {
        beginStep(d, name);
        registerTakeOut(&d, back, current);
        endStep(d);
    }
    d.replot();
}

namespace {

void registerPointsBack(VexaDocument* d, DataBuffer* b, std::shared_ptr<const RemovedPoints> taken);

// The way back of putting points back: takes them out again, while the rows
// are those they went back into.
void registerPointsOut(VexaDocument* d, DataBuffer* b, std::shared_ptr<const RemovedPoints> taken)
{
    UndoManager::Aim aim{{b}, [b, taken] { return b->rowsStamp() == taken->before; }, {}};
    d->undoManager().registerUndo(std::move(aim), [d, b, taken] {
        if (b->takeAgain(*taken))
            registerPointsBack(d, b, taken);
    });
}

void registerPointsBack(VexaDocument* d, DataBuffer* b, std::shared_ptr<const RemovedPoints> taken)
{
    UndoManager::Aim aim{{b}, [b, taken] { return b->rowsStamp() == taken->after; }, {}};
    d->undoManager().registerUndo(std::move(aim), [d, b, taken] {
        if (b->putBack(*taken))
            registerPointsOut(d, b, taken);
    });
}

} // namespace

void removePoints(VexaDocument& d, DataBuffer& b, const std::vector<int>& rows)
{
    auto taken = std::make_shared<const RemovedPoints>(b.takePoints(rows));
    if (!taken->empty())
        registerPointsBack(&d, &b, std::move(taken));
}

void setPoint(VexaDocument& d, DataBuffer& b, int row, double x, double y)
{
    const double ox = b.xDoubleValueAt(row), oy = b.yDoubleValueAt(row);
    const std::uint64_t rows = b.rowsStamp();
    VexaDocument* doc = &d;
    DataBuffer* buffer = &b;
    UndoManager::Aim aim{{buffer}, [buffer, rows] { return buffer->rowsStamp() == rows; }, {}};
    d.undoManager().registerUndo(std::move(aim),
                                 [doc, buffer, row, ox, oy] { setPoint(*doc, *buffer, row, ox, oy); });
    b.setXDoubleValueAt(row, x);
    b.setYDoubleValueAt(row, y);
}

} // namespace UndoableEdits
