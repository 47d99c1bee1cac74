/*
 * Reduces the touching pairs fed by touch() to one entry per key, then walks them alongside the
 * open crossings, both in key order. Matches give Stay and new keys give Enter, while an unmatched
 * open crossing ages until time or distance ends it. next_ is built in key order during the walk,
 * so it can replace open_ directly.
 */
#include "platform/physics/crossing_tracker.h"

#include <algorithm>

namespace dd::physics {

void CrossingTracker::begin() {
    current_.clear();
}

void CrossingTracker::touch(const Key& key, const ContactEvent& event, bool flip) {
    News n;
    n.key = key;
    n.event = event;
    n.flip = flip;
    current_.push_back(n);
}

void CrossingTracker::finish(float dt, const GapFn& gap, std::vector<News>& out) {
    out.clear();
    // One pair per crossing tells its news: the first fed (pairs come sorted by serial).
    std::stable_sort(current_.begin(), current_.end(),
                     [](const News& l, const News& r) { return l.key < r.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const News& l, const News& r) { return l.key == r.key; }),
                   current_.end());

    next_.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < open_.size()) {
        if (j == open_.size() || (i < current_.size() && current_[i].key < open_[j].last.key)) {
            News n = current_[i++];
            n.phase = ContactPhase::Enter;
            out.push_back(n);
            // The time apart starts at zero on every touching step, so brief gaps do not add up.
            next_.push_back({n, 0.0f});
        } else if (i == current_.size() || open_[j].last.key < current_[i].key) {
            Open o = open_[j++];
            o.apart += dt;
            // Recovers which fixture is the listener's, since the event orders its pair by serial
            // rather than by side.
            const std::uint64_t self = o.last.flip ? o.last.event.b : o.last.event.a;
            const std::uint64_t far = o.last.flip ? o.last.event.a : o.last.event.b;
            // The small tolerance absorbs rounding: at dt 0.02 the 25th step apart ends the
            // crossing even if the sum lands just under 0.5. The gap is measured only while time
            // has not run out.
            if (o.apart + 1e-6f >= kSeparationTime || gap(self, far) > kSeparationGap) {
                News n = o.last;
                n.phase = ContactPhase::Exit;
                n.event.pointCount = 0;
                out.push_back(n);
            } else {
                next_.push_back(o);  // apart, not yet separated: no news
            }
        } else {
            News n = current_[i++];
            ++j;
            n.phase = ContactPhase::Stay;
            out.push_back(n);
            next_.push_back({n, 0.0f});
        }
    }
    std::swap(open_, next_);
}

}  // namespace dd::physics
