/*
 * Clears the current-object pointers when a document or item goes away. ownsItem searches an item
 * list through a document and its sub-views; liesIn follows a sub-view's main-document links
 * upward; forget combines both.
 */
#include "model/CurrentObjects.h"

#include "model/VexaDocument.h"

namespace {

template <typename Item>
bool ownsItem(const VexaDocument& document, const void* item,
              const std::vector<std::unique_ptr<Item>> VexaDocument::*list, int depth = 0)
{
    // A depth cap of 64 ends the search on cyclic or very deep sub-view trees, counting the item
    // as not owned.
    if (depth > 64)
        return false;
    for (const auto& i : document.*list)
        if (i.get() == item)
            return true;
    for (const auto& sub : document.SPD)
        if (sub && ownsItem(*sub, item, list, depth + 1))
            return true;
    return false;
}

} // namespace

bool CurrentObjects::liesIn(const VexaDocument* candidate, const VexaDocument* document)
{
    // Main documents point at themselves or at nothing.
    const VexaDocument* d = candidate;
    for (int depth = 0; d && depth < 64; ++depth) {
        if (d == document)
            return true;
        // A non-sub-view, or one whose MPD is itself, ends the climb.
        if (!d->subview || d->MPD == d)
            return false;
        d = d->MPD;
    }
    return false;
}

bool CurrentObjects::forget(const VexaDocument& gone)
{
    if (text && ownsItem(gone, text, &VexaDocument::T))
        text = nullptr;
    if (graphic && ownsItem(gone, graphic, &VexaDocument::G))
        graphic = nullptr;
    // Cleared apart from the return value, so forget may return false yet still have cleared
    // drawing, text or graphic.
    if (liesIn(drawing, &gone))
        drawing = nullptr;
    if (!liesIn(document, &gone) && !liesIn(main, &gone))
        return false;
    // The items of a document that is no longer current are not current.
    document = main = nullptr;
    text = nullptr;
    graphic = nullptr;
    return true;
}

void CurrentObjects::forgetItem(const void* item)
{
    if (text == item)
        text = nullptr;
    if (graphic == item)
        graphic = nullptr;
}
