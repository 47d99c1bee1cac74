#pragma once
// One HTTP GET for the remote-configuration client, on a thread of its own, with one deadline
// for the whole request (connecting, the headers and the body: a server that drips a byte a
// second runs into it all the same), a cap on the body, and a cancel that ends it at once.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/remote_config/server_address.h"

namespace dd::remote {

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string error;  ///< "" when an answer came back; else what failed, in words
};

class HttpRequest {
  public:
    /// Starts a GET of `address` that gives up `seconds` after it starts and fails an answer
    /// longer than `maxBody` bytes.
    HttpRequest(const ServerAddress& address, double seconds, std::size_t maxBody);
    /// Waits for the request's threads; one still stuck (in a name look-up, which nothing can
    /// interrupt) is left to end on its own: it touches nothing but its own state.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    /// True once the answer (or the failure) is in.
    bool done() const;
    /// Waits up to `seconds` for the answer; true when it is in.
    bool waitFor(double seconds) const;
    /// The answer; only once done().
    HttpAnswer answer() const;
    /// Ends the request now; its answer fails with `why` ("the game quit ...").
    void cancel(const std::string& why);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace dd::remote
