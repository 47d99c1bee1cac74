/*
 * Splits an address into base and path, runs one blocking GET with httplib and turns the outcome
 * into an HttpAnswer. Each failure returns early with error filled in, and status is set only once
 * the transfer has succeeded.
 */
#include "platform/remote_config/http_get.h"

#include <httplib.h>

namespace dd::remote {

HttpAnswer httpGet(const std::string& url, double timeoutSeconds, std::size_t maxBody) {
    HttpAnswer answer;
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) {
        answer.error = "only http and https addresses are fetched";
        return answer;
    }
    const std::size_t hostStart = url.find("://") + 3;
    const std::size_t pathStart = url.find('/', hostStart);
    const std::string base = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (base.size() <= hostStart) {
        answer.error = "no host in the address";
        return answer;
    }
    httplib::Client client(base);
    if (!client.is_valid()) {
        answer.error = "cannot use the address";
        return answer;
    }
    // The library takes whole seconds and microseconds apart: 2.5 becomes 2 and 500000.
    const auto seconds = static_cast<time_t>(timeoutSeconds);
    const auto micros = static_cast<time_t>((timeoutSeconds - static_cast<double>(seconds)) * 1e6);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    client.enable_server_certificate_verification(true);
    bool tooBig = false;
    auto result = client.Get(path, [&](const char* data, std::size_t length) {
        // Tested before appending, so the body never grows past maxBody; returning false makes the
        // library abort the transfer.
        if (answer.body.size() + length > maxBody) {
            tooBig = true;
            return false;
        }
        answer.body.append(data, length);
        return true;
    });
    // Comes before the test of result, because an aborted transfer fails there too and its general
    // error text would hide the size limit.
    if (tooBig) {
        answer.error = "the answer is larger than " + std::to_string(maxBody) + " bytes";
        return answer;
    }
    if (!result) {
        answer.error = httplib::to_string(result.error());
        return answer;
    }
    answer.status = result->status;
    return answer;
}

}  // namespace dd::remote
