/*
 * Keeps a document's buffers, text boxes, graphics and plot settings, and routes every redraw
 * through replot. Per-buffer setters find the buffer by index, fail on a missing one, and pass the
 * field to change together with the caller's Redraw choice. The index `current` can go stale when
 * buffers leave, so the readers and steppers check it against the list and fall back to the first
 * or last buffer. A subview's replot only forwards to its main document (MPD). The main document
 * then collects the subviews' change flags, redraws the view, notifies listeners and refreshes the
 * undo menu's state.
 */
#include "model/VexaDocument.h"

#include "model/DocumentView.h"
#include "model/DocumentWindow.h"
#include "model/ManagerServices.h"
#include "platform/Color.h"

#include <algorithm>
#include <utility>

VexaDocument::VexaDocument(ManagerServices* services, DocumentDefaults startFrom)
        : M(services)
        , defaults(std::move(startFrom))
{
    // setDefaults leaves verno and subview alone, so both are set here; subview 0 makes this a
    // main document whose replot does the full work.
    verno = 0;
    setDefaults();
    subview = 0;
}

VexaDocument::~VexaDocument() = default;

// Puts layout, ranges, current and fonts back to their defaults but leaves the buffer, text and
// graphic lists as they are; each range is reset to span 0 to 1.
void VexaDocument::setDefaults()
{
    page.resetLayout();
    resizewin = 0;
    current = 0;

    xmin1 = xmin2 = ymin1 = ymin2 = 0;
    xmax1 = xmax2 = ymax1 = ymax2 = 1;

    legend.resetLayout(defaults.legendFont);
    for (int i = 0; i < 4; ++i)
        axes[std::size_t(i)].resetLayout(i, defaults.numberFont, defaults.titleFont);

    // A document is its own main until something sets MPD; replot and showValues rely on it not
    // being null.
    MPD = this;
}

void VexaDocument::newBuffer()
{
    auto b = makeBuffer();
    b->setComment(QStringLiteral("new"));
    DB.push_back(std::move(b));
    // The new buffer becomes current: with three buffers it lands at index 3 and current becomes
    // 3.
    current = int(DB.size()) - 1;
    if (M)
        M->update();
    replot();
}

void VexaDocument::deleteBuffer()
{
    // No undo step may keep reaching a buffer that is gone.
    for (const auto& b : DB)
        if (b->rm)
            undoManager().removeAllActionsWithTarget(b.get());
    DB.erase(std::remove_if(DB.begin(), DB.end(), [](const auto& b) { return b->rm != 0; }), DB.end());
    if (M)
        M->update();
    replot();
}

void VexaDocument::duplicateBuffer(int index)
{
    if (index < 0 || index >= int(DB.size()))
        return;
    // The copy is appended at the end, so `current` still names the same buffer.
    auto copy = DB[std::size_t(index)]->copyWithZone();
    copy->rescale();
    DB.push_back(std::move(copy));
    if (M)
        M->update();
    replot();
}

bool VexaDocument::setBufferLegend(int buffer, bool on, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    return b && change(b->plotlegend, std::uint8_t(on ? 1 : 0), redraw);
}

bool VexaDocument::setDynamicSize(int buffer, const QString& expression, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    return b && change(b->dynsize, expression, redraw);
}

bool VexaDocument::setShown(int buffer, bool shown, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    return b && change(b->show, std::uint8_t(shown ? 1 : 0), redraw);
}

bool VexaDocument::setPair(int buffer, Direction direction, int pair, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    if (!b || (pair != Pair1 && pair != Pair2))
        return false;
    return change(direction == Direction::X ? b->belongx : b->belongy, pair, redraw);
}

bool VexaDocument::togglePair(int buffer, Direction direction, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    if (!b)
        return false;
    // A free axis is first made bound again without touching its pair; only a bound axis has its
    // pair flipped.
    BufferStyle::Flag BufferStyle::*free
        = direction == Direction::X ? &BufferStyle::freex : &BufferStyle::freey;
    if (b->style.*free)
        return change(b->style.*free, BufferStyle::Flag(0), redraw);
    const int pair = direction == Direction::X ? b->belongx : b->belongy;
    // Any pair value other than Pair1 flips to Pair1.
    return setPair(buffer, direction, pair == Pair1 ? Pair2 : Pair1, redraw);
}

bool VexaDocument::setComment(int buffer, const QString& text, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    return b && change(b->comment, text, redraw);
}

bool VexaDocument::setSource(int buffer, const QString& text, Redraw redraw)
{
    DataBuffer* b = bufferAt(buffer);
    return b && change(b->source, text, redraw);
}

bool VexaDocument::setCurrent(int buffer, Redraw redraw)
{
    // An index outside the list returns false and leaves current as it was.
    return bufferAt(buffer) && change(current, buffer, redraw);
}

void VexaDocument::appendBuffers(std::vector<std::unique_ptr<DataBuffer>> buffers,
                                 std::optional<AxisPair> fit, Redraw redraw)
{
    DB.reserve(DB.size() + buffers.size());
    for (auto& b : buffers)
        DB.push_back(std::move(b));
    // Rescaling runs after all buffers are in, so the fit covers the new data too.
    if (fit)
        rescale(false, *fit);
    if (redraw == Redraw::Now)
        replot();
}

DataBuffer* VexaDocument::getCurrentDataBuffer()
{
    if (DB.empty())
        return nullptr;
    // The stale index is repaired in place: with two buffers and current 5, current becomes 0 and
    // the first buffer is returned.
    if (current < 0 || current >= int(DB.size()))
        current = 0;
    return DB[std::size_t(current)].get();
}

void VexaDocument::incCurrentDataBuffer(Redraw redraw)
{
    // Past the last buffer, or from an index that names none, the first.
    const int next = current + 1;
    // With three buffers, current 2 gives next 3, which wraps to 0; current -5 gives -4, which
    // also becomes 0.
    stepCurrent(next >= 0 && next < bufferCount() ? next : 0, redraw);
}

void VexaDocument::decCurrentDataBuffer(Redraw redraw)
{
    // Before the first buffer, or from an index past the list, the last.
    const int count = bufferCount();
    // With three buffers, current 0 or current 7 both step to 2.
    stepCurrent(current > 0 && current <= count ? current - 1 : count - 1, redraw);
}

void VexaDocument::stepCurrent(int buffer, Redraw redraw)
{
    // Without buffers a stale index is put back to the start, which shows
    // nothing different.
    if (DB.empty())
        current = 0;
    else
        setCurrent(buffer, redraw);
}

std::vector<DataBuffer*> VexaDocument::getDataBuffer(int selection)
{
    std::vector<DataBuffer*> out;
    switch (selection) {
    case SelectCurrent:
        // With no buffer, or a current index that lies outside the list,
        // there is nothing to act on.
        if (current >= 0 && current < int(DB.size()))
            out.push_back(DB[std::size_t(current)].get());
        break;
    case SelectShown:
        for (const auto& b : DB)
            if (b->show)
                out.push_back(b.get());
        break;
    case SelectShownSelected:
        if (M) {
            // Selected rows outside the list, or naming hidden buffers, are skipped.
            for (int row : M->selectedBufferRows())
                if (row >= 0 && row < int(DB.size()) && DB[std::size_t(row)]->show)
                    out.push_back(DB[std::size_t(row)].get());
        }
        break;
    default:
        break;
    }
    return out;
}

void VexaDocument::updateAutoTexts()
{
    for (const auto& t : T) {
        t->doAutoPos();
        t->setNeedsDisplay();
    }
}

void VexaDocument::replot()
{
    if (subview) {
        // The main document's replot tells of this one's changes too.
        if (MPD && MPD != this)
            MPD->replot();
        return;
    }
    // std::exchange reads and clears each flag at once, so a change is reported by one replot
    // only; a changed subview counts as a settings change of the main document.
    DocumentChange change{std::exchange(changed_, false)};
    for (const auto& sub : SPD)
        if (sub && std::exchange(sub->changed_, false))
            change.settings = true;
    if (PV) {
        // The ranges are repaired only for a view that draws on the display.
        if (PV->drawsOnDisplay())
            repairRanges();
        PV->displayNow();
    }
    if (M)
        M->update();
    listeners_.notify(change);
    // A change that undo cannot take back (a macro's cut) may have left the
    // newest step unable to restore exactly: the menu then names the next.
    undo_.refreshState();
}

void VexaDocument::showValues(QPointF point)
{
    VexaDocument* main = MPD ? MPD : this;
    if (main->W)
        main->W->showAxisValues(*this, point);
}

void VexaDocument::showValuesMeasure(QPointF point)
{
    showValues(QPointF(point.x() - 15, point.y() + 15));
}
