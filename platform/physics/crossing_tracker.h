#pragma once
// Turns the touching fixture pairs of each step into crossings, the news the object model
// delivers. A crossing is one listener (a body, or a child collider heard on its own object)
// against one body on the far side, however many fixtures of either take part: it begins when
// the first pair touches and ends when the last pair has come apart, so a truck whose body,
// cab and cargo colliders cross a zone one after the other enters it once and leaves it once.
//
// Coming apart has hysteresis: a crossing counts as separated only once all its pairs have
// been apart for kSeparationTime, or sooner once they are more than kSeparationGap apart
// (measured by bounding boxes, so never more than the true gap). A truck resting against a
// wall, rocking on its springs, touches and lets go every few steps: it stays one contact.
// While apart but not yet separated a crossing gets no Stay news.
#include <compare>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/physics_types.h"

namespace dd::physics {

class CrossingTracker {
  public:
    /// Apart this long (seconds), a crossing has ended.
    static constexpr float kSeparationTime = 0.5f;
    /// Apart this far (metres), a crossing has ended at once.
    static constexpr float kSeparationGap = 0.05f;

    struct Key {
        std::uint64_t listener = 0;  ///< serial of the listening body or child fixture
        std::uint64_t other = 0;     ///< serial of the body on the far side
        bool trigger = false;        ///< trigger news and contact news are kept apart
        auto operator<=>(const Key&) const = default;
    };
    /// One crossing's news of a step, told through one of its pairs: `event` is that pair's
    /// news (points and velocity; none for Exit) and `flip` is true when the listener's fixture
    /// is the event's b.
    struct News {
        ContactPhase phase = ContactPhase::Enter;
        Key key;
        ContactEvent event;
        bool flip = false;
    };
    /// Bounding-box gap in metres between two fixtures by serial (a large number when one of
    /// them is gone).
    using GapFn = std::function<float(std::uint64_t, std::uint64_t)>;

    /// Starts collecting the pairs of a new step.
    void begin();
    /// One side of a pair touching in this step (an Enter or Stay of the fixture tracker).
    void touch(const Key& key, const ContactEvent& event, bool flip);
    /// Ends the step of `dt` seconds: fills `out` with Enter news for crossings that began,
    /// Stay news for those touching, Exit news for those that have come apart.
    void finish(float dt, const GapFn& gap, std::vector<News>& out);
    /// Crossings begun and not yet ended.
    std::size_t open() const { return open_.size(); }

  private:
    struct Open {
        News last;  ///< the pair that told the last touching step
        float apart = 0.0f;
    };
    std::vector<News> current_;
    std::vector<Open> open_;  // sorted by key
    std::vector<Open> next_;
};

}  // namespace dd::physics
