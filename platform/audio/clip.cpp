/*
 * Turns WAV files into clips of signed 16-bit samples and writes clips back out. loadClip builds a
 * path under the asset root, has readWav parse the bytes, and keeps the result in a process-wide
 * map until clearClipCache empties it. readWav walks the chunks in file order and needs the format
 * chunk before the data chunk. The map has no lock, so loads and clears must not run at the same
 * time on different threads.
 */
#include "platform/audio/clip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/render/image.h"

namespace dd::audio {
namespace {

std::map<std::string, ClipPtr>& cache() {
    static std::map<std::string, ClipPtr> c;
    return c;
}

// Little-endian whatever the host's byte order: 44 AC 00 00 gives 0xAC44, 44100. The top byte is
// widened to unsigned first, because shifting an int by 24 could reach its sign bit.
std::uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put32(std::ofstream& o, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    o.write(b, 4);
}
void put16(std::ofstream& o, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    o.write(b, 2);
}

}  // namespace

// Samples are counted across channels, so 88200 stereo samples at 44100 Hz last 88200 / 2 / 44100
// = 1 second.
double Clip::seconds() const {
    if (sampleRate <= 0 || channels <= 0) {
        return 0.0;
    }
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

// Fills `out` while it walks the file, so after a failure the channel count and rate may be those
// of the refused file; a caller that goes on must reset them.
bool readWav(const std::string& file, Clip& out, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    std::string reason;
    const auto bytes = json_text::readFile(file, reason, kMaxClipFile);
    if (!bytes)
        return fail(reason);
    const std::vector<unsigned char> d(bytes->begin(), bytes->end());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
        std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        return fail("not a WAV file");
    }
    int bits = 0, format = 0;
    std::size_t formatAt = 0;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = u32(&d[at + 4]);
        const std::size_t body = at + 8;
        if (body + size > d.size()) {
            return fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && size >= 16) {
            formatAt = body;
            format = u16(&d[body]);
            out.channels = u16(&d[body + 2]);
            out.sampleRate = static_cast<int>(u32(&d[body + 4]));
            bits = u16(&d[body + 14]);
            haveFormat = true;
        } else if (std::memcmp(&d[at], "data", 4) == 0 && haveFormat) {
            if (format != 1 || (bits != 8 && bits != 16))
                return fail("not 8 or 16 bit PCM");
            if (out.channels < 1 || out.channels > kMaxChannels)
                return fail(std::to_string(out.channels) + " channels (mono or stereo only)");
            // Read as unsigned: 2^32 - 1 is not a rate, and not -1 either.
            if (u32(&d[formatAt + 4]) < static_cast<std::uint32_t>(kMinSampleRate) ||
                u32(&d[formatAt + 4]) > static_cast<std::uint32_t>(kMaxSampleRate))
                return fail("a sample rate of " + std::to_string(u32(&d[formatAt + 4])) + " Hz (" +
                            std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) +
                            " only)");
            out.samples.clear();
            if (bits == 16) {
                for (std::size_t i = 0; i + 1 < size; i += 2) {
                    out.samples.push_back(static_cast<std::int16_t>(u16(&d[body + i])));
                }
            } else {
                for (std::size_t i = 0; i < size; ++i) {
                    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0
                    // and 255 becomes 32512.
                    out.samples.push_back(static_cast<std::int16_t>((d[body + i] - 128) << 8));
                }
            }
            return true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte it does not
        // count: body 20 with size 5 leads to 26.
        at = body + size + (size & 1);
    }
    return fail(haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk before the data");
}

bool writeWav(const std::string& file, const Clip& clip) {
    std::ofstream o(file, std::ios::binary);
    if (!o) {
        return false;
    }
    const auto bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples. 100 samples give 236 in a file of 244 bytes.
    put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);
    put16(o, static_cast<std::uint16_t>(clip.channels));
    put32(o, static_cast<std::uint32_t>(clip.sampleRate));
    put32(o, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
    put16(o, static_cast<std::uint16_t>(clip.channels * 2));
    put16(o, 16);
    o.write("data", 4);
    put32(o, bytes);
    for (std::int16_t s : clip.samples) {
        put16(o, static_cast<std::uint16_t>(s));
    }
    return static_cast<bool>(o);
}

ClipPtr loadClip(const std::string& resourcePath) {
    auto it = cache().find(resourcePath);
    if (it != cache().end()) {
        return it->second;
    }
    auto clip = std::make_shared<Clip>();
    const std::string file = images::assetRoot() + "/" + resourcePath + ".wav";
    std::string why;
    if (!readWav(file, *clip, &why)) {
        *clip = Clip{};  // silence at the usual format, not the rate or channels refused
        // The reason is passed on word for word from json_text::readFile, so a change of wording
        // there would send missing files to the other message.
        if (why == "no such file")
            log::error("Missing sound resource \"" + resourcePath + "\" (looked for " + file + ")");
        else
            log::error("Sound resource \"" + resourcePath + "\" refused (" + file + "): " + why +
                       "; playing silence");
    }
    clip->name = resourcePath;
    cache()[resourcePath] = clip;
    return clip;
}

void clearClipCache() {
    // Clips still held by callers live on; the next load of the same path makes a new object.
    cache().clear();
}

}  // namespace dd::audio
