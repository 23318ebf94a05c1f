// The numeric variables of a run in numbered places. Every variable the run
// reads or writes has a place: the run variables ("nb", "l", "lx", ...)
// first, in a fixed order, then each name as expressions and setvar first
// meet it. A place holds what the host's table (GV) holds, or a value of the
// run's own that GV has not been given yet (held). Commands that hold their
// writes (MacroCommandForm::holdsVariables) leave them in the places; they
// reach GV before anybody else may read it: another command, the event
// loop, the run's end (releaseHeld). A write by anybody else (GV's stamp
// moved) makes every place that is not held read GV again when next wanted.
// The places are bounded: past the bound they are handed to GV and dropped.

#include "macro/Macro.h"

#include "macro/MacroHost.h"
#include "model/DataBuffer.h"
#include "model/DocumentView.h"
#include "model/ManagerServices.h"
#include "model/VexaDocument.h"
#include "util/NumberFormat.h"

#include <ctime>

namespace {

// clang-format off
const char* const runVariableNames[] = {
    "nb", "cb", "l", "timercount", "lx", "ly", "lxe", "lye", "textwidth", "textheight",
    "framewidth", "marginleft", "marginright", "margintop", "marginbottom",
    "frameleft", "frameright", "frametop", "framebottom", "viewwidth", "viewheight",
    "windowwidth", "windowheight", "input", "xmin1", "xmax1", "ymin1", "ymax1",
    "xmin2", "xmax2", "ymin2", "ymax2", "ut",
};
// clang-format on
enum RunVariable { RvL = 2, RvLx = 4, RvLy, RvLxe, RvLye, RvUt = 32 };

const std::array<QString, Macro::RunVariableCount>& runVariableKeys()
{
    static_assert(std::size(runVariableNames) == Macro::RunVariableCount);
    static const std::array<QString, Macro::RunVariableCount> keys = [] {
        std::array<QString, Macro::RunVariableCount> k;
        for (int i = 0; i < Macro::RunVariableCount; ++i)
            k[std::size_t(i)] = QString::fromLatin1(runVariableNames[i]);
        return k;
    }();
    return keys;
}

// Places of variables besides the run variables; names made anew at every
// pass ("setvar v$i ...") must not grow them without end either.
constexpr int maxVariablePlaces = 4096;

} // namespace

void Macro::resetPlaces()
{
    places_.clear();
    placeIndex_.clear();
    heldPlaces_.clear();
    const auto& keys = runVariableKeys();
    for (int i = 0; i < RunVariableCount; ++i) {
        places_.push_back({keys[std::size_t(i)]});
        placeIndex_.insert(keys[std::size_t(i)], i);
    }
    ++placesGeneration_;
    lastSetName_.clear();
    lastSetPlace_ = -1;
}

int Macro::placeOf(const QString& variable)
{
    if (const auto it = placeIndex_.constFind(variable); it != placeIndex_.constEnd())
        return it.value();
    if (int(places_.size()) >= RunVariableCount + maxVariablePlaces) {
        releaseVariables();
        resetPlaces();
    }
    // Epoch 0: what GV holds is read when it is first wanted.
    places_.push_back({variable});
    const int place = int(places_.size()) - 1;
    placeIndex_.insert(variable, place);
    return place;
}

void Macro::noteStamp(std::uint64_t stamp)
{
    // Somebody else wrote: every place not held is read from GV again when
    // it is next wanted.
    ++epoch_;
    stampSeen_ = stamp;
}

void Macro::hold(int place)
{
    places_[std::size_t(place)].held = true;
    heldPlaces_.push_back(place);
}

void Macro::lookUpPlace(int place)
{
    VariablePlace& p = places_[std::size_t(place)];
    const NumericVariables* table = variables();
    const auto it = table ? table->constFind(p.name) : NumericVariables::const_iterator();
    p.defined = table && it != table->constEnd();
    p.value = p.defined ? it.value() : 0;
    p.epoch = epoch_;
}

NumericVariables* Macro::hostVariables() const
{
    return M ? &M->services().GV : nullptr;
}

void Macro::releaseVariables()
{
    if (heldPlaces_.empty())
        return;
    NumericVariables* table = variables();
    if (!table) {
        // Nobody to give them to.
        for (int place : heldPlaces_) {
            places_[std::size_t(place)].held = false;
            places_[std::size_t(place)].epoch = 0;
        }
        heldPlaces_.clear();
        return;
    }
    noteForeignVariableChanges();
    for (int place : heldPlaces_) {
        VariablePlace& p = places_[std::size_t(place)];
        table->insert(p.name, p.value);
        p.held = false;
        p.epoch = epoch_;
    }
    heldPlaces_.clear();
    stampSeen_ = table->stamp();
}

void Macro::releaseHeld()
{
    if (stringsHeld_)
        refreshStringVariables();
    releaseVariables();
    if (slotsLeftOver_) {
        emptySlots();
    } else if (slotsExactBelow_ < slotsWrittenBelow_) {
        // The numbers of an earlier command, beyond those of the last.
        for (int k = slotsExactBelow_; k < slotsWrittenBelow_; ++k) {
            D[std::size_t(k)] = 0;
            I[std::size_t(k)] = 0;
        }
        slotsWrittenBelow_ = slotsExactBelow_;
    }
}

void Macro::emptySlots()
{
    S.clear();
    SS.clear();
    A.clear();
    B.clear();
    R.clear();
    I.fill(0);
    D.fill(0);
    O.fill(0);
    slotsLeftOver_ = false;
    slotsExactBelow_ = SlotCount;
    slotsWrittenBelow_ = 0;
}

void Macro::refreshRunVariables()
{
    noteForeignVariableChanges();
    if (!M || !PD)
        return;
    // Commands that hold their writes change neither the document, nor its
    // view, nor the text measured or the input: what those give is read once
    // after each other command.
    if (!holding_ || !steadyKnown_) {
        ManagerServices& services = M->services();
        int k = 0;
        auto put = [this, &k](double value) { putPlace(k++, value); };
        put(PD->bufferCount());
        put(PD->current);
        k = RvL + 1;
        put(timercount);
        k = RvLye + 1;
        const QSizeF view = PV ? PV->boundsSize() : QSizeF(0, 0);
        const VexaDocument* main = services.current.main;
        const QSizeF window = main && main->PV ? main->PV->boundsSize() : QSizeF(0, 0);
        put(tw);
        put(th);
        put(PD->page.framewidth);
        put(PD->page.marginleft);
        put(PD->page.marginright);
        put(PD->page.margintop);
        put(PD->page.marginbottom);
        put(PD->page.marginleft);
        put(view.width() - PD->page.marginright);
        put(view.height() - PD->page.margintop);
        put(PD->page.marginbottom);
        put(view.width());
        put(view.height());
        put(window.width());
        put(window.height());
        const QString input = M->inputPanelValue();
        if (input != inputText_ || input.isEmpty()) {
            inputText_ = input;
            inputValue_ = doubleValueOf(input);
        }
        put(inputValue_);
        put(PD->xmin1);
        put(PD->xmax1);
        put(PD->ymin1);
        put(PD->ymax1);
        put(PD->xmin2);
        put(PD->xmax2);
        put(PD->ymin2);
        put(PD->ymax2);
        steadyKnown_ = holding_;
    }
    putPlace(RvL, LOOPVAL);
    // The point variables only while a point loop's buffer has the point;
    // otherwise they keep what they were.
    if (LOOPMODE == 3 && LOOPBUFFER >= 0 && LOOPBUFFER < PD->bufferCount()) {
        const DataBuffer& b = *PD->DB[std::size_t(LOOPBUFFER)];
        const int p = truncated(LOOPVAL);
        if (p >= 0 && p < b.nop()) {
            putPlace(RvLx, b.xDoubleValueAt(p));
            putPlace(RvLy, b.yDoubleValueAt(p));
            putPlace(RvLxe, b.xDoubleErrorAt(p));
            putPlace(RvLye, b.yDoubleErrorAt(p));
        }
    }
    putPlace(RvUt, double(std::time(nullptr)));
}

void Macro::setVariable(const QString& variable, double value)
{
    if (!M)
        return;
    noteForeignVariableChanges();
    // setvar in a loop names the same text at every pass.
    int place = lastSetPlace_;
    if (place < 0 || !sameData(variable, lastSetName_)) {
        place = placeOf(variable);
        lastSetName_ = variable;
        lastSetPlace_ = place;
    }
    putPlace(place, value);
    if (!holding_)
        releaseVariables();
}
