#include "model/UndoableEdits.h"

#include "model/ManagerServices.h"
#include "model/VexaDocument.h"

#include <algorithm>
#include <array>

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
        {UndoStep::DeleteAllGraphics, "Delete All Graphic Objects"},
        {UndoStep::DeleteAllTexts,    "Delete All Text Objects"},
        {UndoStep::DeleteSubview,     "Delete Subview"},
        {UndoStep::DeleteAllSubviews, "Delete All Subviews"},
        {UndoStep::Cut,               "Cut"},
        {UndoStep::Paste,             "Paste"},
        {UndoStep::LoadFromDocument,  "Load from Document"},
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

// --- text boxes and graphics -----------------------------------------------------------------

namespace UndoableEdits {

namespace {

// The one place that knows which list of the document holds an item and
// how an item leaves it (out of the controller's hands too).
template <class Item> struct Items;
template <> struct Items<TextBoxItem> {
    static std::vector<std::unique_ptr<TextBoxItem>>& of(VexaDocument& d) { return d.T; }
    static std::unique_ptr<TextBoxItem> take(VexaDocument& d, const TextBoxItem* i)
    {
        return d.takeTextBox(i);
    }
};
template <> struct Items<GraphicItem> {
    static std::vector<std::unique_ptr<GraphicItem>>& of(VexaDocument& d) { return d.G; }
    static std::unique_ptr<GraphicItem> take(VexaDocument& d, const GraphicItem* i)
    {
        return d.takeGraphic(i);
    }
};

template <class Item> struct Placed {
    int place = 0;
    std::unique_ptr<Item> item;
};
template <class Item> using PlacedItems = std::vector<Placed<Item>>; // ascending places

template <class Item> PlacedItems<Item> takeItems(VexaDocument& d, const std::vector<const Item*>& which)
{
    auto& list = Items<Item>::of(d);
    std::vector<int> places;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::find(which.begin(), which.end(), list[i].get()) != which.end())
            places.push_back(int(i));
    PlacedItems<Item> taken;
    // From the last, so that the places noted are those held before.
    for (auto p = places.rbegin(); p != places.rend(); ++p) {
        const Item* item = list[std::size_t(*p)].get();
        if (std::unique_ptr<Item> out = Items<Item>::take(d, item))
            taken.insert(taken.begin(), {*p, std::move(out)});
    }
    return taken;
}

template <class Item> std::vector<const Item*> putItems(VexaDocument& d, PlacedItems<Item>& items)
{
    auto& list = Items<Item>::of(d);
    std::vector<const Item*> back;
    for (auto& e : items) {
        if (!e.item)
            continue;
        const std::size_t at = std::min(std::size_t(std::max(e.place, 0)), list.size());
        back.push_back(e.item.get());
        list.insert(list.begin() + std::ptrdiff_t(at), std::move(e.item));
    }
    items.clear();
    return back;
}

template <class Item> void registerItemsBack(VexaDocument* d, std::shared_ptr<PlacedItems<Item>> held);

// The way back of putting items in: takes them out again. Aimed at each, so
// that it goes when one of them is deleted for good.
template <class Item> void registerItemsOut(VexaDocument* d, const std::vector<const Item*>& items)
{
    UndoManager::Aim aim{{d}, {}, {}};
    aim.targets.insert(aim.targets.end(), items.begin(), items.end());
    d->undoManager().registerUndo(std::move(aim), [d, items] {
        registerItemsBack(d, std::make_shared<PlacedItems<Item>>(takeItems(*d, items)));
    });
}

// The way back of taking items out: the step keeps them alive until it runs
// or goes.
template <class Item> void registerItemsBack(VexaDocument* d, std::shared_ptr<PlacedItems<Item>> held)
{
    if (held->empty())
        return;
    UndoManager::Aim aim{{d}, {}, {}};
    for (const auto& e : *held)
        aim.holds.push_back(e.item.get());
    d->undoManager().registerUndo(std::move(aim),
                                  [d, held] { registerItemsOut<Item>(d, putItems(*d, *held)); });
}

template <class Item>
void removeItems(VexaDocument& d, const std::function<bool(const Item&)>& which, UndoStep name)
{
    std::vector<const Item*> chosen;
    for (const auto& item : Items<Item>::of(d))
        if (item && which(*item))
            chosen.push_back(item.get());
    auto held = std::make_shared<PlacedItems<Item>>(takeItems(d, chosen));
    if (!held->empty()) {
        beginStep(d, name);
        registerItemsBack(&d, held);
        endStep(d);
    }
    (d.MPD ? d.MPD : &d)->replot();
}

template <class T> std::vector<const T*> pointersOf(const std::vector<std::unique_ptr<T>>& list)
{
    std::vector<const T*> out;
    out.reserve(list.size());
    for (const auto& p : list)
        out.push_back(p.get());
    return out;
}

template <class T>
std::vector<const T*> addedSince(const std::vector<std::unique_ptr<T>>& list,
                                 const std::vector<const T*>& before)
{
    std::vector<const T*> added;
    for (const auto& p : list)
        if (p && std::find(before.begin(), before.end(), p.get()) == before.end())
            added.push_back(p.get());
    return added;
}

} // namespace

void removeTextBoxes(VexaDocument& d, const std::function<bool(const TextBoxItem&)>& which, UndoStep name)
{
    removeItems<TextBoxItem>(d, which, name);
}

void removeGraphics(VexaDocument& d, const std::function<bool(const GraphicItem&)>& which, UndoStep name)
{
    removeItems<GraphicItem>(d, which, name);
}

std::vector<const DataBuffer*> buffersOf(const VexaDocument& d)
{
    return pointersOf(d.DB);
}

std::vector<const GraphicItem*> graphicsOf(const VexaDocument& d)
{
    return pointersOf(d.G);
}

void tookInBuffers(VexaDocument& d, const std::vector<const DataBuffer*>& before)
{
    std::vector<DataBuffer*> added;
    for (const DataBuffer* b : addedSince(d.DB, before))
        added.push_back(const_cast<DataBuffer*>(b));
    if (!added.empty())
        registerTakeOut(&d, added, d.current);
}

void tookInGraphics(VexaDocument& d, const std::vector<const GraphicItem*>& before)
{
    const std::vector<const GraphicItem*> added = addedSince(d.G, before);
    if (!added.empty())
        registerItemsOut<GraphicItem>(&d, added);
}

// --- replacements ------------------------------------------------------------------------------

namespace {

// Stand-ins in the lists while a change may replace them: never seen by
// the user, only told apart from what the change puts there.
class StandInText : public TextBoxItem {
public:
    void doAutoPos() override { }
    void setNeedsDisplay() override { }
};
class StandInGraphic : public GraphicItem { };

// Every setting a load writes, and the current buffer.
struct Settings {
    int verno = 0, winx = 0, winy = 0, winw = 0, winh = 0;
    std::uint8_t resizewin = 0;
    std::array<double, 8> ranges{};
    PageSettings page;
    std::array<AxisSettings, 4> axes;
    VexaDocument::PerAxis<QStringList> alabelindex;
    LegendSettings legend;
    int current = 0;
    bool operator==(const Settings&) const = default;

    static Settings of(const VexaDocument& d)
    {
        return {d.verno,
                d.winx,
                d.winy,
                d.winw,
                d.winh,
                d.resizewin,
                {d.xmin1, d.xmax1, d.ymin1, d.ymax1, d.xmin2, d.xmax2, d.ymin2, d.ymax2},
                d.page,
                d.axes,
                d.alabelindex,
                d.legend,
                d.current};
    }
    void into(VexaDocument& d) const
    {
        d.verno = verno;
        d.winx = winx;
        d.winy = winy;
        d.winw = winw;
        d.winh = winh;
        d.resizewin = resizewin;
        double* fields[] = {&d.xmin1, &d.xmax1, &d.ymin1, &d.ymax1, &d.xmin2, &d.xmax2, &d.ymin2, &d.ymax2};
        for (std::size_t i = 0; i < ranges.size(); ++i)
            *fields[i] = ranges[i];
        d.page = page;
        d.axes = axes;
        d.alabelindex = alabelindex;
        d.legend = legend;
        d.current = current;
    }
};

// The way back to settings: registers the way forward to the ones it replaces.
void registerSettings(VexaDocument* d, std::shared_ptr<const Settings> to)
{
    d->undoManager().registerUndo(d, [d, to] {
        registerSettings(d, std::make_shared<const Settings>(Settings::of(*d)));
        to->into(*d);
    });
}

// A list set aside: the originals and the stand-ins put in their place.
template <class T> struct Aside {
    std::vector<std::unique_ptr<T>> originals;
    std::vector<const T*> standIns;
    bool changed = false; // the change replaced the list, or filled an empty one

    template <class StandIn> void setAside(std::vector<std::unique_ptr<T>>& list)
    {
        originals = std::move(list);
        list.clear();
        // As many as there were: whatever counts the list (the current
        // buffer's index) counts the same.
        for (std::size_t i = 0; i < originals.size(); ++i) {
            list.push_back(std::make_unique<StandIn>());
            standIns.push_back(list.back().get());
        }
    }
    bool replaced(const std::vector<std::unique_ptr<T>>& list) const
    {
        return !originals.empty() && pointersOf(list) != standIns;
    }
};

template <class T>
void registerListBack(VexaDocument* d, std::vector<std::unique_ptr<T>> VexaDocument::*list,
                      std::shared_ptr<std::vector<std::unique_ptr<T>>> held);

// The way back of a list replaced wholesale: swaps the list that was for the
// one that is, which the way forward keeps. The step holds the objects it
// keeps, so that older steps aimed at them go with it.
template <class T>
void registerListBack(VexaDocument* d, std::vector<std::unique_ptr<T>> VexaDocument::*list,
                      std::shared_ptr<std::vector<std::unique_ptr<T>>> held)
{
    UndoManager::Aim aim{{d}, {}, {}};
    for (const auto& p : *held)
        aim.holds.push_back(p.get());
    d->undoManager().registerUndo(std::move(aim), [d, list, held] {
        auto now = std::make_shared<std::vector<std::unique_ptr<T>>>(std::move(d->*list));
        // What leaves the list leaves the controller's hands too.
        if (ManagerServices* m = d->M)
            for (const auto& p : *now) {
                m->current.forgetItem(p.get());
                m->itemTakenAway(p.get());
            }
        d->*list = std::move(*held);
        registerListBack(d, list, now);
    });
}

} // namespace

struct Replacement::Held {
    Settings settings;
    Aside<DataBuffer> buffers;
    Aside<TextBoxItem> texts;
    Aside<GraphicItem> graphics;
};

Replacement::Replacement(VexaDocument& d)
        : d_(d)
        , held_(std::make_unique<Held>())
{
    held_->settings = Settings::of(d);
    held_->buffers.setAside<DataBuffer>(d.DB);
    held_->texts.setAside<StandInText>(d.T);
    held_->graphics.setAside<StandInGraphic>(d.G);
}

Replacement::~Replacement()
{
    settle();
}

void Replacement::settle()
{
    if (settled_)
        return;
    settled_ = true;
    Held& h = *held_;
    const auto back = [this](auto& aside, auto& list) {
        if (aside.originals.empty())
            aside.changed = !list.empty();
        else if (aside.replaced(list))
            aside.changed = true;
        else
            list = std::move(aside.originals);
        changed_ = changed_ || aside.changed;
    };
    back(h.buffers, d_.DB);
    back(h.texts, d_.T);
    back(h.graphics, d_.G);
    if (!(Settings::of(d_) == h.settings))
        changed_ = true;
}

bool Replacement::changed()
{
    settle();
    return changed_;
}

void Replacement::registerUndo()
{
    if (!changed())
        return;
    Held& h = *held_;
    VexaDocument* d = &d_;
    registerSettings(d, std::make_shared<const Settings>(h.settings));
    const auto register_ = [d](auto& aside, auto list) {
        using T = typename std::remove_reference_t<decltype(aside.originals)>::value_type::element_type;
        if (aside.changed)
            registerListBack<T>(
                d, list, std::make_shared<std::vector<std::unique_ptr<T>>>(std::move(aside.originals)));
    };
    register_(h.buffers, &VexaDocument::DB);
    register_(h.texts, &VexaDocument::T);
    register_(h.graphics, &VexaDocument::G);
    changed_ = false; // registered once
}

} // namespace UndoableEdits
