#include "platform/render/ui_batches.h"

namespace dd::render {
namespace {

// Boxes that touch count as overlapping: an edge pixel may belong to either.
bool overlap(glm::vec2 alo, glm::vec2 ahi, glm::vec2 blo, glm::vec2 bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y;
}

}  // namespace

std::size_t UiBatches::place(Key key, glm::vec2 lo, glm::vec2 hi) {
    std::size_t at = batches_.size();
    for (std::size_t i = batches_.size(); i-- > 0;) {
        const Batch& b = batches_[i];
        if (b.key == key) {
            at = i;
            break;
        }
        if (overlap(lo, hi, b.lo, b.hi)) {
            break;  // drawn over that one: it must come later
        }
    }
    if (at == batches_.size()) {
        batches_.push_back({key, lo, hi});
    } else {
        batches_[at].lo = glm::min(batches_[at].lo, lo);
        batches_[at].hi = glm::max(batches_[at].hi, hi);
    }
    return at;
}

}  // namespace dd::render
