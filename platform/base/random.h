#pragma once
// The game's one source of random choices, seeded by --seed so runs repeat exactly. The
// conversions are our own (not the standard distributions) so a seed means the same on every
// standard library.
#include <cstdint>
#include <random>

namespace dd {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    /// Uniform in [0, 1).
    double value() { return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform float in [min, max).
    float range(float min, float max) { return min + static_cast<float>(value()) * (max - min); }
    /// Uniform integer in [min, max) (max exclusive); min when the range is empty.
    int range(int min, int max) {
        if (max <= min)
            return min;
        return min + static_cast<int>(gen_() % static_cast<std::uint64_t>(max - min));
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace dd
