// Fuzz target: JSON text through the scene loader's own reader beside nlohmann's. Both must
// give the same value (number kinds and key order included), or the same error line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/json_document.h"
#include "platform/base/json_text.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool comments : {true, false}) {
        std::string docError, jsonError;
        const auto doc = dd::json_text::Document::parse(text, comments, docError);
        const auto json = dd::json_text::parse(text, comments, jsonError);
        const std::string a = doc ? doc->root().toJson().dump(
                                        -1, ' ', false, nlohmann::json::error_handler_t::replace)
                                  : "error: " + docError;
        const std::string b =
            json ? json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                 : "error: " + jsonError;
        if (a != b) {
            std::fprintf(stderr, "fuzz: the readers differ (comments %d):\n  %.300s\n  %.300s\n",
                         comments, a.c_str(), b.c_str());
            std::abort();
        }
    }
    return 0;
}
