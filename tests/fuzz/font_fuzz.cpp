// Fuzz target: whatever bytes lie at the font's path, through the font loader: a file that
// passes the check is baked by stb_truetype, one that does not is one error line and the
// built-in letters. Either way the text lays out.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/render/font.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::fuzz::traceEveryLogLine();
    static const std::string file = std::string(dd::fuzz::scratchDir()) + "/font.ttf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto font = dd::text::Font::load(file);
    if (!font) {
        std::fprintf(stderr, "fuzz: no font at all\n");
        std::abort();
    }
    dd::text::LayoutOptions o;
    (void)font->layout("Depot Drive \xE2\x80\x93 AB 12:30 \xC3\xA9", {0, 0}, {200, 100}, o);
    return 0;
}
