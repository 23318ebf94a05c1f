#include "io/StoredState.h"

#include "io/DocumentArchive.h"
#include "model/VexaDocument.h"
#include "view/VexaTextView.h"
#include "view/VexaView.h"

#include <cstring>
#include <utility>

namespace {

// Bit for bit: a NaN written again is no change.
bool sameNumbers(const SharedColumn& a, const SharedColumn& b)
{
    return a.sharesWith(b)
        || (a.size() == b.size()
            && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0));
}

// Sets aside, while it lives, the anchors of the document's text boxes that
// the view places.
class AnchorsSetAside {
public:
    explicit AnchorsSetAside(VexaDocument& document)
    {
        for (const auto& item : document.T)
            if (auto* box = dynamic_cast<VexaTextView*>(item.get());
                box && (box->autopos || box->posmode >= 1))
                kept_.push_back({box, std::exchange(box->tloc, QPointF())});
    }
    ~AnchorsSetAside()
    {
        for (const auto& [box, anchor] : kept_)
            box->tloc = anchor;
    }
    AnchorsSetAside(const AnchorsSetAside&) = delete;
    AnchorsSetAside& operator=(const AnchorsSetAside&) = delete;

private:
    std::vector<std::pair<VexaTextView*, QPointF>> kept_;
};

} // namespace

StoredState::StoredState(VexaDocument& document)
{
    collect(document, QRectF(), parts_);
}

void StoredState::collect(VexaDocument& document, QRectF frame, std::vector<Part>& into)
{
    Part part;
    {
        const AnchorsSetAside aside(document);
        part.keys = DocumentArchive::keysWithoutPoints(document);
    }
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

bool StoredState::matches(VexaDocument& document) const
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
