// Writes the game's sound clips under assets/Sounds/ as 16-bit mono WAV files. Everything is
// synthesised here (oscillators, filtered noise, envelopes); run it again after a change and
// commit the files: `build/default/tool_make_sounds assets`.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/audio/clip.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Voice = std::function<double(double t, double length)>;

dd::audio::Clip render(double seconds, const Voice& voice) {
    dd::audio::Clip c;
    c.sampleRate = kRate;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = std::clamp(voice(t, seconds), -1.0, 1.0);
        c.samples.push_back(static_cast<std::int16_t>(v * 32000.0));
    }
    return c;
}

// Short fades at both ends so one-shots never click.
double edges(double t, double length, double fade = 0.01) {
    return std::min({1.0, t / fade, (length - t) / fade});
}

struct Noise {
    std::mt19937 rng{7};
    double low = 0.0;
    // White noise through a one-pole low-pass; `k` near 0 = darker.
    double next(double k) {
        const double w = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
        low += k * (w - low);
        return low;
    }
};

double sine(double hz, double t) {
    return std::sin(2.0 * kPi * hz * t);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : "assets";
    const std::string dir = root + "/Sounds";
    std::filesystem::create_directories(dir);
    Noise noise;
    struct Item {
        const char* name;
        double seconds;
        Voice voice;
    };
    const Item items[] = {
        // Loop of whole cycles (1 s of 40 Hz harmonics, 20 Hz firing pulse) so it loops
        // without a seam; the game raises its pitch with the engine's RPM.
        {"EngineLoop", 1.0,
         [&](double t, double) {
             const double pulse = 0.6 + 0.4 * std::pow(0.5 + 0.5 * sine(20, t), 3.0);
             return pulse * (0.45 * sine(40, t) + 0.25 * sine(80, t) + 0.15 * sine(120, t) +
                             0.08 * sine(200, t)) +
                    0.05 * noise.next(0.3);
         }},
        {"Boost", 1.2,
         [&](double t, double len) {
             const double hz = 200.0 + 500.0 * t / len;
             return edges(t, len, 0.05) * (0.5 * noise.next(0.5) + 0.3 * sine(hz, t)) *
                    (1.0 - 0.5 * t / len);
         }},
        {"GearSwitch", 0.18,
         [&](double t, double len) {
             return edges(t, len, 0.003) * std::exp(-t * 30.0) *
                    (0.7 * noise.next(0.8) + 0.4 * sine(900, t));
         }},
        {"Brake", 0.9,
         [&](double t, double len) {
             // Air brake: a hiss that rises fast and dies away.
             return edges(t, len, 0.02) * std::exp(-t * 3.5) * 0.8 * noise.next(0.9);
         }},
        {"TyreSqueal", 1.0,
         [&](double t, double) {
             return 0.5 * sine(880 + 30 * sine(6, t), t) + 0.2 * sine(1320, t) +
                    0.1 * noise.next(0.6);
         }},
        {"TyreRolling", 1.0, [&](double, double) { return 0.6 * noise.next(0.04); }},
        {"Crash", 1.1,
         [&](double t, double len) {
             return edges(t, len, 0.002) * std::exp(-t * 4.0) *
                    (0.8 * noise.next(0.7) + 0.4 * sine(60, t) * std::exp(-t * 8.0));
         }},
        {"LevelComplete", 1.2,
         [&](double t, double len) {
             // Rising major arpeggio C5 E5 G5 C6.
             const double notes[] = {523.25, 659.25, 783.99, 1046.5};
             const int i = std::min(3, static_cast<int>(t / 0.2));
             const double local = t - i * 0.2;
             return edges(t, len) * std::exp(-local * (i == 3 ? 2.5 : 6.0)) *
                    (0.5 * sine(notes[i], t) + 0.2 * sine(notes[i] * 2, t));
         }},
        {"LevelFail", 1.2,
         [&](double t, double len) {
             const double notes[] = {392.0, 349.23, 293.66};
             const int i = std::min(2, static_cast<int>(t / 0.3));
             const double local = t - i * 0.3;
             return edges(t, len) * std::exp(-local * (i == 2 ? 2.0 : 5.0)) *
                    (0.5 * sine(notes[i], t) + 0.25 * sine(notes[i] * 1.5, t));
         }},
        {"Click", 0.06,
         [&](double t, double len) {
             return edges(t, len, 0.002) * std::exp(-t * 90.0) * sine(1800, t);
         }},
    };
    for (const auto& item : items) {
        auto clip = render(item.seconds, item.voice);
        const std::string file = dir + "/" + item.name + ".wav";
        if (!dd::audio::writeWav(file, clip)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s (%.2f s)\n", file.c_str(), clip.seconds());
    }
    return 0;
}
