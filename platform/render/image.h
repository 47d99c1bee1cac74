#pragma once
// Sprites: RGBA pixel images loaded from assets/ by path without extension
// ("2D/GamePlay/Clutch1" → assets/2D/GamePlay/Clutch1.png), and PNG writing for screenshots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dd {

struct Bitmap {
    std::string name;                ///< resource path it was loaded from
    int width = 0;                   ///< pixels
    int height = 0;                  ///< pixels
    std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes, top row first
    std::uint64_t revision = 0;      ///< bumped when pixels change; the renderer re-uploads

    /// True when the image holds no pixels (a missing resource).
    bool empty() const { return width <= 0 || height <= 0; }
};

using BitmapPtr = std::shared_ptr<Bitmap>;

namespace images {

/// Sets the folder resources are found under; default paths::assetsDir().
void setAssetRoot(const std::string& folder);
/// The folder resources are found under.
const std::string& assetRoot();
/// Largest image read, in pixels each way, and largest file, in bytes: a small PNG can
/// claim a size that decodes into gigabytes.
inline constexpr int kMaxImageSide = 4096;
inline constexpr std::uintmax_t kMaxImageFile = 32u << 20;

/// Loads (and caches) the sprite at this resource path; a missing, broken or oversized file
/// writes one error line naming it and yields an empty image (and a failure is cached too).
BitmapPtr load(const std::string& resourcePath);
/// Drops the cache (tests; a scene that regenerates its sprites).
void clearCache();
/// Writes RGBA pixels (top row first) as a PNG; false with an error line on failure.
bool writePng(const std::string& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);
/// Reads a PNG file (at most kMaxImageSide each way) into RGBA pixels; false when it cannot
/// be read, with the reason in `why` when given.
bool readPng(const std::string& file, Bitmap& out, std::string* why = nullptr);

}  // namespace images
}  // namespace dd
