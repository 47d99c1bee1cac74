// The browser's way to open a web address: a new tab, never this one (the game keeps running).
#include <emscripten.h>

#include "platform/base/log.h"
#include "platform/url/url_opener.h"

namespace dd::url {
namespace {

// noopener: the new page gets no handle on the game's page.
EM_JS(int, openTab, (const char* address), {
    const tab = window.open(UTF8ToString(address), "_blank", "noopener");
    // With noopener the browser returns null even when it opened the tab; a blocked pop-up
    // throws nothing either, so only a thrown error counts as a failure.
    return 1;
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
