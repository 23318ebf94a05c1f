#include "io/StoredState.h"

#include "io/DocumentArchive.h"
#include "model/VexaDocument.h"
#include "view/VexaView.h"

#include <cstring>

namespace {

// Bit for bit: a NaN written again is no change.
bool sameNumbers(const SharedColumn& a, const SharedColumn& b)
{
    return a.sharesWith(b)
        || (a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0));
}

} // namespace

StoredState::StoredState(const VexaDocument& document)
{
    collect(document, QRectF(), parts_);
}

void StoredState::collect(const VexaDocument& document, QRectF frame, std::vector<Part>& into)
{
    Part part;
    part.keys = DocumentArchive::keysWithoutPoints(document);
    part.frame = frame;
    part.columns.reserve(document.DB.size() * 4);
    for (const auto& b : document.DB)
        for (const SharedColumn* c : {&b->X, &b->Y, &b->EX, &b->EY})
            part.columns.push_back(*c);
    into.push_back(std::move(part));
    if (document.subview)
        return;
    for (const auto& sub : document.SPD) {
        if (!sub)
            continue;
        const auto* view = dynamic_cast<const VexaView*>(sub->PV);
        collect(*sub, view ? view->frame() : QRectF(), into);
    }
}

bool StoredState::matches(const VexaDocument& document) const
{
    std::vector<Part> now;
    collect(document, QRectF(), now);
    if (now.size() != parts_.size())
        return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const Part& a = parts_[i];
        const Part& b = now[i];
        if (a.frame != b.frame || a.columns.size() != b.columns.size())
            return false;
        for (std::size_t j = 0; j < a.columns.size(); ++j)
            if (!sameNumbers(a.columns[j], b.columns[j]))
                return false;
        if (a.keys != b.keys)
            return false;
    }
    return true;
}
