#pragma once
// Sound clips: 16-bit PCM loaded from assets/ by path without extension
// ("Sounds/Engine" → assets/Sounds/Engine.wav), and WAV reading/writing for the generator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dd::audio {

struct Clip {
    std::string name;                   ///< resource path
    int sampleRate = 44100;             ///< frames per second
    int channels = 1;                   ///< 1 mono, 2 stereo
    std::vector<std::int16_t> samples;  ///< interleaved

    /// Length in seconds; 0 for an empty clip.
    double seconds() const;
    /// True when the clip holds no samples (a missing resource).
    bool empty() const { return samples.empty(); }
};

using ClipPtr = std::shared_ptr<Clip>;

/// What a clip may be: mono or stereo, 8 to 96 kHz, a file of at most 32 MiB.
inline constexpr int kMaxChannels = 2;
inline constexpr int kMinSampleRate = 8000, kMaxSampleRate = 96000;
inline constexpr std::uintmax_t kMaxClipFile = 32u << 20;

/// Loads (and caches) the clip at this resource path; a missing, unreadable or out-of-range
/// file writes one error line naming it and yields an empty clip (and a failure is cached too).
ClipPtr loadClip(const std::string& resourcePath);
/// Drops the clip cache.
void clearClipCache();
/// Reads a PCM WAV file (8 or 16 bit, within the limits above); false when it is not one,
/// with the reason in `why` when given.
bool readWav(const std::string& file, Clip& out, std::string* why = nullptr);
/// Writes the clip as a 16-bit PCM WAV file; false on failure.
bool writeWav(const std::string& file, const Clip& clip);

}  // namespace dd::audio
