/*
 * Collects raw touching points into current_, then sorts and merges them to one entry per fixture
 * pair and compares the result with previous_ in a single pass over both lists. A step runs
 * begin(), any number of add() or addOverlap() calls, then finish(), which makes the merged list
 * the baseline for the next step.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <utility>

namespace dd::physics {

namespace {

bool pairLess(const ContactEvent& l, const ContactEvent& r) {
    return l.a != r.a ? l.a < r.a : l.b < r.b;
}

bool samePair(const ContactEvent& l, const ContactEvent& r) {
    return l.a == r.a && l.b == r.b;
}

}  // namespace

void ContactTracker::begin() {
    current_.clear();
}

void ContactTracker::add(std::uint64_t a, std::uint64_t b, bool trigger, const ContactPoint& point,
                         glm::vec3 relativeVelocity) {
    ContactEvent e;
    e.trigger = trigger;
    ContactPoint p = point;
    // The smaller serial becomes a, so (7, 3) and (3, 7) merge as one pair; swapping sides
    // reverses the normal and the relative velocity too.
    if (a > b) {
        std::swap(a, b);
        p.normal = -p.normal;
        relativeVelocity = -relativeVelocity;
    }
    e.a = a;
    e.b = b;
    e.relativeVelocity = relativeVelocity;
    if (!trigger) {
        e.points[0] = p;
        e.pointCount = 1;
    }
    current_.push_back(e);
}

void ContactTracker::addOverlap(std::uint64_t a, std::uint64_t b) {
    add(a, b, true, ContactPoint{}, glm::vec3(0.0f));
}

void ContactTracker::finish(std::vector<ContactEvent>& out) {
    out.clear();
    // Merge the points of each pair: the deepest points win the few slots.
    std::sort(current_.begin(), current_.end(), [](const ContactEvent& l, const ContactEvent& r) {
        if (!samePair(l, r)) {
            return pairLess(l, r);
        }
        // Smallest separation first, so -0.03 comes before 0.01. The first entry also supplies the
        // merged event's relative velocity.
        return l.points[0].separation < r.points[0].separation;
    });
    std::size_t w = 0;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (w > 0 && samePair(current_[w - 1], current_[i])) {
            ContactEvent& m = current_[w - 1];
            if (current_[i].pointCount > 0 && m.pointCount < ContactEvent::kMaxPoints) {
                m.points[m.pointCount++] = current_[i].points[0];
            }
            continue;
        }
        current_[w++] = current_[i];
    }
    current_.resize(w);

    // Diff against the previous step (both sorted by pair).
    std::size_t i = 0, j = 0;
    // Example: previous 1-2 and 1-3, current 1-3 and 2-4 give Exit for 1-2, Stay for 1-3 and Enter
    // for 2-4.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && pairLess(current_[i], previous_[j]))) {
            out.push_back(current_[i]);
            out.back().phase = ContactPhase::Enter;
            ++i;
        } else if (i == current_.size() || pairLess(previous_[j], current_[i])) {
            ContactEvent e = previous_[j];
            e.phase = ContactPhase::Exit;
            e.pointCount = 0;
            out.push_back(e);
            ++j;
        } else {
            out.push_back(current_[i]);
            out.back().phase = ContactPhase::Stay;
            ++i;
            ++j;
        }
    }
    std::swap(previous_, current_);
}

void ContactTracker::forget(std::uint64_t fixture) {
    // Only previous_ is searched: pairs already added since begin() would still be reported by
    // finish().
    std::erase_if(previous_,
                  [fixture](const ContactEvent& e) { return e.a == fixture || e.b == fixture; });
}

}  // namespace dd::physics
