// Writes preference values into a profile file, for setting up a screen to look at or to
// photograph: `build/default/tool_set_prefs FILE KEY VALUE [KEY VALUE ...]`. A value of
// digits is stored as an integer, anything else as a string.
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/base/preference_store.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: tool_set_prefs FILE KEY VALUE [KEY VALUE ...]\n");
        return 2;
    }
    dd::PreferenceStore prefs(argv[1]);
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string value = argv[i + 1];
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && end == value.data() + value.size())
            prefs.setInt(argv[i], n);
        else
            prefs.setString(argv[i], value);
    }
    return 0;
}
