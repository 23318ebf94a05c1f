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

// Sets aside, while it lives, what of the document's text boxes is no part
// of their content: the anchors of the boxes that the view places, and every
// box's pointer offset of its last press (kept in the file, but a click
// that moves nothing changes it).
class AnchorsSetAside {
public:
    explicit AnchorsSetAside(VexaDocument& document)
    {
        for (const auto& item : document.T)
            if (auto* box = dynamic_cast<VexaTextView*>(item.get())) {
                const bool placed = box->autopos || box->posmode >= 1;
                kept_.push_back({box, placed ? std::exchange(box->tloc, QPointF()) : box->tloc,
                                 std::exchange(box->dloc, QPointF())});
            }
    }
    ~AnchorsSetAside()
    {
        for (const Kept& k : kept_) {
            k.box->tloc = k.anchor;
            k.box->dloc = k.pressOffset;
        }
    }
    AnchorsSetAside(const AnchorsSetAside&) = delete;
    AnchorsSetAside& operator=(const AnchorsSetAside&) = delete;

private:
    struct Kept {
        VexaTextView* box;
        QPointF anchor;
        QPointF pressOffset;
    };
    std::vector<Kept> kept_;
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
