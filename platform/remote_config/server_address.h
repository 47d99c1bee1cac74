#pragma once
// The remote-configuration server's address, checked once before anything is fetched: it
// comes from the command line or from a stored preference, so it may be anything.
#include <optional>
#include <string>
#include <string_view>

namespace dd::remote {

struct ServerAddress {
    bool https = false;
    std::string host;  ///< a name, an IPv4 address, or an IPv6 address without its brackets
    int port = 80;     ///< 1 to 65535
    std::string path;  ///< starts with '/'

    /// "host:port" (IPv6 in brackets), for messages.
    std::string hostAndPort() const;
};

/// The longest address accepted, in bytes.
inline constexpr std::size_t kMaxAddressLength = 2048;

/// Reads "http://host[:port][/path]" (or https); nullopt with `why` saying what is wrong
/// ("the port must be 1 to 65535", ...) for anything else.
std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string& why);

}  // namespace dd::remote
