#include "platform/remote_config/http_get.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace dd::remote {

// Shared by the request's two threads (the GET and its deadline watch) and its owner; the
// threads hold it alive, so an owner that stops waiting leaves nothing dangling.
struct HttpRequest::State {
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    bool done = false;
    HttpAnswer answer;
    std::string stopReason;  // why the request was ended early ("" while it was not)
    int socket = -1;         // our own duplicate of the connection's socket, -1 when none
    std::thread get, watch;

    // Ends the connection, whatever the GET's thread is blocked in (connect, recv, send):
    // shutting the socket down wakes it. Our duplicate keeps the socket alive while the
    // library closes its own descriptor, so this never hits a reused descriptor number.
    void stop(const std::string& why) {
        std::lock_guard lock(mutex);
        if (done || !stopReason.empty())
            return;
        stopReason = why;
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
        cv.notify_all();
    }
};

namespace {

std::string describe(httplib::Error error, const ServerAddress& address) {
    switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
        return "cannot connect to " + address.hostAndPort();
    case httplib::Error::Read: return "the connection to " + address.hostAndPort() + " broke while reading the answer";
    case httplib::Error::Write: return "the connection to " + address.hostAndPort() + " broke while sending the request";
    case httplib::Error::ExceedRedirectCount: return "the server redirected too often";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return "the secure connection to " + address.hostAndPort() + " failed";
    case httplib::Error::Compression: return "the answer's compression is broken";
    default: return "the request to " + address.hostAndPort() + " failed (" + httplib::to_string(error) + ")";
    }
}

HttpAnswer get(const ServerAddress& address, double seconds, std::size_t maxBody,
               const std::shared_ptr<HttpRequest::State>& state) {
    HttpAnswer answer;
    // Built from the checked parts: the library's own parse of an address throws on a port
    // past an int and recurses on a long host.
    httplib::Client client((address.https ? "https://" : "http://") + address.hostAndPort());
    if (!client.is_valid()) {
        answer.error = "cannot use the address " + address.hostAndPort();
        return answer;
    }
    client.enable_server_certificate_verification(true);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(seconds));
    // Each of these restarts with every byte; the watch ends the request as a whole.
    client.set_connection_timeout(whole);
    client.set_read_timeout(whole);
    client.set_write_timeout(whole);
    client.set_socket_options([state](socket_t socket) {
        std::lock_guard lock(state->mutex);
        if (state->socket < 0)
            state->socket = ::dup(socket);
        if (!state->stopReason.empty())
            ::shutdown(socket, SHUT_RDWR);
    });
    bool tooBig = false;
    auto result = client.Get(address.path, [&](const char* data, std::size_t length) {
        if (answer.body.size() + length > maxBody) {
            tooBig = true;
            return false;
        }
        answer.body.append(data, length);
        return true;
    });
    if (tooBig)
        answer.error = "the answer is larger than " + std::to_string(maxBody) + " bytes";
    else if (!result)
        answer.error = describe(result.error(), address);
    else
        answer.status = result->status;
    return answer;
}

}  // namespace

HttpRequest::HttpRequest(const ServerAddress& address, double seconds, std::size_t maxBody)
    : state_(std::make_shared<State>()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(seconds));
    state_->get = std::thread([state = state_, address, seconds, maxBody] {
        HttpAnswer answer = get(address, seconds, maxBody, state);
        std::lock_guard lock(state->mutex);
        if (!state->stopReason.empty()) {
            answer = HttpAnswer{};
            answer.error = state->stopReason;
        }
        state->answer = std::move(answer);
        state->done = true;
        if (state->socket >= 0)
            ::close(state->socket);
        state->socket = -1;
        state->cv.notify_all();
    });
    state_->watch = std::thread([state = state_, deadline, seconds] {
        std::unique_lock lock(state->mutex);
        if (state->cv.wait_until(lock, deadline, [&] { return state->done || !state->stopReason.empty(); }))
            return;
        lock.unlock();
        char text[64];
        std::snprintf(text, sizeof text, "no complete answer within %g s", seconds);
        state->stop(text);
    });
}

HttpRequest::~HttpRequest() {
    std::unique_lock lock(state_->mutex);
    const bool done = state_->done;
    lock.unlock();
    if (done) {
        state_->get.join();
        state_->watch.join();
    } else {
        state_->get.detach();
        state_->watch.detach();
    }
}

bool HttpRequest::done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool HttpRequest::waitFor(double seconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state_->done; });
}

HttpAnswer HttpRequest::answer() const {
    std::lock_guard lock(state_->mutex);
    return state_->answer;
}

void HttpRequest::cancel(const std::string& why) {
    state_->stop(why);
}

}  // namespace dd::remote
