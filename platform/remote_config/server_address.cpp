/*
 * Turns the text of a server address into scheme, host, port and path, or refuses it with a
 * reason. parseServerAddress checks the length and bytes of the whole text first, then cuts off
 * the scheme, splits authority from path, and last splits host from port. The host goes through
 * validHostName or, when bracketed, validIpv6. The first rule broken ends the parse and fills
 * `why`; on success `why` is left as it was. Nothing is looked up or opened here.
 */
#include "platform/remote_config/server_address.h"

#include <algorithm>
#include <cctype>

namespace dd::remote {
namespace {

constexpr std::size_t kMaxHost = 253;  // the longest name DNS allows
constexpr std::size_t kMaxLabel = 63;

// Takes an unsigned char because std::isalnum is undefined for a negative value.
bool isHostNameChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.';
}

// A DNS name or IPv4 address: letters, digits, '-' and '.', labels of 1 to 63 characters.
bool validHostName(std::string_view host, std::string& why) {
    if (!std::all_of(host.begin(), host.end(), [](char c) { return isHostNameChar(static_cast<unsigned char>(c)); })) {
        why = "the host may hold only letters, digits, '-' and '.'";
        return false;
    }
    std::size_t start = 0;
    // `<=` allows one more round when start equals host.size(), which is how an ending dot is met:
    // for "a." the second round has start 2, dot 2 and length 0, and passes because start > 0. In
    // "a..b" the empty part ends at 2, before the end of the host, and is refused.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::size_t length = dot - start;
        // A single trailing dot ("example.org.") is a fully qualified name.
        if (length == 0 && !(dot == host.size() && start > 0)) {
            why = "the host has an empty part between dots";
            return false;
        }
        if (length > kMaxLabel) {
            why = "a part of the host is longer than 63 characters";
            return false;
        }
        start = dot + 1;
    }
    return true;
}

// A zone suffix such as "%eth0" is refused, since '%' is not in the set.
bool validIpv6(std::string_view host, std::string& why) {
    const bool ok = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
    if (!ok)
        why = "the IPv6 address in brackets may hold only hex digits, ':' and '.'";
    return ok;
}

}  // namespace

std::string ServerAddress::hostAndPort() const {
    // parseServerAddress stores an IPv6 address without brackets, and a name or IPv4 address it
    // accepts holds no ':', so a colon tells them apart. The brackets keep the port's colon
    // distinct, as in "[::1]:80".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string& why) {
    if (text.size() > kMaxAddressLength) {
        why = "the address is longer than " + std::to_string(kMaxAddressLength) + " characters";
        return std::nullopt;
    }
    // Spaces, control characters and bytes past ASCII belong in an address only
    // percent-encoded; taken raw they would end up in the request line.
    if (std::any_of(text.begin(), text.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u >= 0x7f;
        })) {
        why = "the address holds a space, a control character or a byte past ASCII";
        return std::nullopt;
    }
    ServerAddress a;
    std::string_view rest;
    if (text.substr(0, 7) == "http://") {
        rest = text.substr(7);
    } else if (text.substr(0, 8) == "https://") {
        a.https = true;
        a.port = 443;
        rest = text.substr(8);
    } else {
        why = "only http:// and https:// addresses are fetched";
        return std::nullopt;
    }
    // Without a slash, substr(0, npos) takes all of rest as the authority and the path becomes
    // "/", so the path starts with '/' either way.
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    a.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    // Only the authority is searched, so an '@' in the path is accepted.
    if (authority.find('@') != std::string_view::npos) {
        why = "user names and passwords in the address are not supported";
        return std::nullopt;
    }
    std::string_view host = authority, port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "the IPv6 address has no closing ']'";
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            why = "only a port may follow the IPv6 address";
            return std::nullopt;
        }
        if (!after.empty()) {
            port = after.substr(1);
            hasPort = true;
        }
        if (!validIpv6(host, why))
            return std::nullopt;
    } else {
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty()) {
            why = "the address has no host";
            return std::nullopt;
        }
        if (host.size() > kMaxHost) {
            why = "the host is longer than " + std::to_string(kMaxHost) + " characters";
            return std::nullopt;
        }
        if (!validHostName(host, why))
            return std::nullopt;
    }
    if (hasPort) {
        // Digits only, read without overflow: "99999999999" is out of range, not a wrap.
        long value = 0;
        // At most five digits keep value at 99999 or less, which fits a long. Leading zeros count:
        // "00080" gives 80, "000080" is refused.
        const bool digits = !port.empty() && port.size() <= 5 &&
                            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits)
            for (char c : port)
                value = value * 10 + (c - '0');
        if (!digits || value < 1 || value > 65535) {
            why = "the port must be a number from 1 to 65535";
            return std::nullopt;
        }
        a.port = static_cast<int>(value);
    }
    a.host = std::string(host);
    return a;
}

}  // namespace dd::remote
