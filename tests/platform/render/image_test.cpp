// Sprites from files: an image past the size limit is refused from its header alone (before
// anything is decoded), a file that is no image is refused, each with one line naming the
// resource; both draw as the empty sprite of a missing resource.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/image.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// A PNG signature and header chunk claiming `w` x `h` RGBA pixels, and no pixel data.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xff);
    };
    be32(13);
    png += "IHDR";
    be32(w);
    be32(h);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the checksum, which the reader does not check
    return png;
}

TEST(Images, OversizedAndBrokenImagesAreRefusedOnceAndDrawEmpty) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"Huge", pngHeader(16384, 16384), "16384 x 16384 pixels is more than 4096 x 4096"},
        {"Wide", pngHeader(5000, 8), "5000 x 8 pixels is more than 4096 x 4096"},
        {"Text", "not a picture at all", "not an image stb_image reads"},
    };
    for (const auto& c : cases)
        dir.write(std::string("2D/") + c.name + ".png", c.bytes);
    ASSERT_TRUE(images::writePng((dir.path() / "2D/Fine.png").string(), 2, 1, std::vector<std::uint8_t>(8, 200)));
    images::setAssetRoot(dir.path().string());
    std::vector<std::string> errors;
    const int sink = log::addSink([&](log::Level l, std::string_view t) {
        if (l == log::Level::Error)
            errors.emplace_back(t);
    });
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(images::load(std::string("2D/") + c.name)->empty()) << c.name;
    const auto fine = images::load("2D/Fine");
    log::removeSink(sink);
    EXPECT_EQ(fine->width, 2);
    EXPECT_EQ(fine->rgba.size(), 8u);
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(errors[i].find(std::string("Sprite resource \"2D/") + cases[i].name + "\" refused"),
                  std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].why), std::string::npos) << errors[i];
    }
    images::setAssetRoot(std::string(DEPOTDRIVE_SOURCE_DIR) + "/assets");
}

}  // namespace
}  // namespace dd
