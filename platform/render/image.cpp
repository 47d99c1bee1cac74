/*
 * Turns image files into RGBA bitmaps shared by resource path, and writes pixels out as PNG. A
 * load looks in the cache first, then builds a file name from the root folder, has readPng check
 * and decode it, and caches the result even when that failed. The root and the cache are
 * process-wide statics without a lock, so callers must not use them from several threads at once.
 */
#include "platform/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <map>

#include "platform/base/json_text.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"

namespace dd::images {
namespace {

std::string& root() {
    static std::string r = paths::assetsDir();
    return r;
}

std::map<std::string, BitmapPtr>& cache() {
    static std::map<std::string, BitmapPtr> c;
    return c;
}

}  // namespace

void setAssetRoot(const std::string& folder) {
    root() = folder;
    // Cache keys leave out the root, so entries from the old folder would otherwise still be
    // returned. Bitmaps that callers hold stay alive through their shared_ptr.
    clearCache();
}

const std::string& assetRoot() {
    return root();
}

// On failure `out` is left untouched, since its fields are assigned only after decoding has
// succeeded.
bool readPng(const std::string& file, Bitmap& out, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    std::string reason;
    const auto bytes = json_text::readFile(file, reason, kMaxImageFile);
    if (!bytes)
        return fail(reason);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    const int size = static_cast<int>(bytes->size());  // at most kMaxImageFile
    int w = 0, h = 0, n = 0;
    // The header first: the size it claims is checked before anything is decoded.
    if (stbi_info_from_memory(data, size, &w, &h, &n) == 0)
        return fail("not an image stb_image reads");
    // With this limit the decoded pixels take at most 4096 x 4096 x 4 = 67,108,864 bytes.
    if (w > kMaxImageSide || h > kMaxImageSide)
        return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels is more than " +
                    std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide));
    // The final 4 forces RGBA output; n still reports the file's own channel count, so it must not
    // be used to size the buffer.
    unsigned char* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (px == nullptr) {
        return fail(std::string("broken image: ") + stbi_failure_reason());
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ++out.revision;
    stbi_image_free(px);
    return true;
}

BitmapPtr load(const std::string& resourcePath) {
    auto it = cache().find(resourcePath);
    if (it != cache().end()) {
        return it->second;
    }
    auto img = std::make_shared<Bitmap>();
    img->name = resourcePath;
    const std::string file = root() + "/" + resourcePath + ".png";
    std::string why;
    if (!readPng(file, *img, &why)) {
        // Matches the exact wording of the reason from readFile; if that text changes, missing
        // files get the "refused" message instead.
        if (why == "no such file")
            log::error("Missing sprite resource \"" + resourcePath + "\" (looked for " + file + ")");
        else
            log::error("Sprite resource \"" + resourcePath + "\" refused (" + file + "): " + why +
                       "; drawing it empty");
    }
    // Caching the empty bitmap as well keeps a missing sprite from being searched for and logged
    // at each request.
    cache()[resourcePath] = img;
    return img;
}

void clearCache() {
    cache().clear();
}

bool writePng(const std::string& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    // The signs are tested first because a negative side would turn into a huge size_t in the
    // product.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error("Cannot write " + file + ": no pixels");
        return false;
    }
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // With an error_code a failure does not throw; it shows up as the failed write below.
        std::filesystem::create_directories(parent, ec);
    }
    // The last argument is the bytes per row: 2560 for a width of 640.
    if (stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        log::error("Cannot write " + file);
        return false;
    }
    return true;
}

}  // namespace dd::images
