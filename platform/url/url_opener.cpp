/*
 * Decides which addresses may go to a browser and builds the desktop command that opens one.
 */
#include "platform/url/url_opener.h"

#include <cctype>

namespace dd::url {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    // Folds s alone, so prefix must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

bool isWebAddress(std::string_view a) {
    std::size_t rest = 0;
    if (startsWithNoCase(a, "https://"))
        rest = 8;
    else if (startsWithNoCase(a, "http://"))
        rest = 7;
    else
        return false;
    if (a.size() == rest || a[rest] == '/')
        return false;  // no host
    for (unsigned char c : a)
        if (c <= ' ' || c == 0x7f)
            return false;
    return true;
}

std::vector<std::string> openerCommand(const std::string& address) {
    return {"xdg-open", address};
}

}  // namespace dd::url
