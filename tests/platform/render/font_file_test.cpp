// The game's font is found through its data folder first, then the font package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/paths.h"
#include "platform/render/font.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

constexpr const char* kPackageFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The data root is read once a process (CTest runs each test in its own), so this test sets
// it before anything asks.
TEST(FontFile, AFontInTheGameDataComesBeforeThePackagesAndLoads) {
    test::TempDir root;
    std::filesystem::create_directories(root.path() / "assets" / "Fonts");
    const auto own = root.path() / "assets" / "Fonts" / "DejaVuSans.ttf";
    std::filesystem::copy_file(kPackageFont, own);
    setenv("DEPOTDRIVE_ROOT", root.path().c_str(), 1);
    ASSERT_EQ(paths::gameRoot(), root.path().string()) << "read before this test";
    EXPECT_EQ(text::Font::defaultFontFile(), own.string());
    ASSERT_NE(text::Font::defaultFont(), nullptr);
    EXPECT_EQ(text::Font::defaultFont()->atlas()->name, own.string());
    unsetenv("DEPOTDRIVE_ROOT");
}

}  // namespace
}  // namespace dd
