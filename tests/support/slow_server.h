/*
 * Feeds HTTP answers to a client at a controlled pace. The constructor opens a listening socket
 * and starts an accept thread, which hands each connection to a thread of its own. Those threads
 * use the mode, gap and body fixed at construction, and share one atomic stop flag that the
 * destructor raises before it joins them.
 */
#pragma once
// A loopback server for the remote configuration on a link that barely moves. Every
// connection gets, `gapMs` apart, one byte at a time of the status line and headers (mode
// Headers) or of a body that never ends after whole headers (mode Body); or, in mode Answer,
// the whole answer `body` after `gapMs`.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dd::test {

class SlowServer {
  public:
    enum class Mode { Headers, Body, Answer };

    explicit SlowServer(Mode mode, int gapMs = 100, std::string body = "{}")
        : mode_(mode), gapMs_(gapMs), body_(std::move(body)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one and servers running side by side do
        // not clash; getsockname reads the choice back for url().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 16);
        socklen_t length = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowServer() {
        // The flag goes up before the shutdown that wakes the blocked accept. clients_ needs no
        // lock, because it is walked only after the accept thread that fills it has been joined.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (auto& t : clients_)
            t.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

  private:
    void serve() {
        while (!stop_) {
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                return;
            clients_.emplace_back([this, c] { drip(c); });
        }
    }
    void drip(int c) {
        if (mode_ == Mode::Answer) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                       "Connection: close\r\nContent-Length: " +
                                       std::to_string(body_.size()) + "\r\n\r\n" + body_;
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
            return;
        }
        const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                    "Content-Length: 100000\r\n\r\n";
        std::size_t sent = 0;
        if (mode_ == Mode::Body) {
            ::send(c, headers.data(), headers.size(), MSG_NOSIGNAL);
            sent = headers.size();
        }
        // The body comes to 13 + 99000 bytes, short of the 100000 announced, so the client never
        // gets a complete answer. In mode Headers the 75 header bytes alone take about 7.5 s at
        // the default gap.
        const std::string all = headers + "{\"AdDelay\": \"" + std::string(99000, 'x');
        while (!stop_ && sent < all.size()) {
            if (::send(c, all.data() + sent, 1, MSG_NOSIGNAL) != 1)
                break;
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
        }
        ::close(c);
    }

    Mode mode_;
    int gapMs_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> clients_;
};

}  // namespace dd::test
