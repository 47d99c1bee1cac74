#pragma once
// One HTTP(S) GET with a timeout and a cap on the body, for the remote-configuration client.
#include <cstddef>
#include <string>

namespace dd::remote {

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string error;  ///< "" when an answer came back
};

/// Fetches `url` ("http://host:port/path" or https); gives up after `timeoutSeconds` for the
/// connection and again for the answer, and fails an answer longer than `maxBody` bytes.
HttpAnswer httpGet(const std::string& url, double timeoutSeconds, std::size_t maxBody);

}  // namespace dd::remote
