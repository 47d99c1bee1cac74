// The browser's way to open a web address: a new tab, never this one (the game keeps running).
#include <emscripten.h>

#include "platform/base/log.h"
#include "platform/url/url_opener.h"

namespace dd::url {
namespace {

// noopener: the new page gets no handle on the game's page. With it the browser returns no
// window even when it opened one, so only a refusal it throws counts as a failure.
EM_JS(int, openTab, (const char* address), {
    try {
        window.open(UTF8ToString(address), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool openInBrowser(const std::string& address) {
    if (!isWebAddress(address)) {
        log::error("Refused to open \"" + address + "\": only http and https addresses are opened");
        return false;
    }
    if (openTab(address.c_str()) == 0) {
        log::error("The browser did not open " + address);
        return false;
    }
    log::info("Opening " + address);
    return true;
}

}  // namespace dd::url
