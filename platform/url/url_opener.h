#pragma once
// Opening web addresses in the desktop's browser. Only http and https addresses are opened;
// the opener program (xdg-open) is started directly with the address as its one argument,
// never through a shell, so nothing in an address can run a command.
#include <string>
#include <string_view>
#include <vector>

namespace dd::url {

/// True for an address this game may hand to the browser: "http://" or "https://" (either
/// case) followed by a host, with no spaces or control characters.
bool isWebAddress(std::string_view address);

/// The program and its arguments that open `address` (the opener, then the address alone).
std::vector<std::string> openerCommand(const std::string& address);

/// Starts the desktop's opener for a web address without waiting for it; anything else is
/// refused with an error line. Returns true when the opener was started.
bool openInBrowser(const std::string& address);

}  // namespace dd::url
