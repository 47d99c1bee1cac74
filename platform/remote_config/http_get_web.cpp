// The browser's HTTP GET for the remote-configuration client: the page's own request
// (Emscripten's fetch), with the same deadline for the whole request, the same cap on the
// body and the same cancel as the desktop's. The browser runs it beside the game's frames,
// so there is no thread here; the client polls done() each frame as it does on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstring>

#include "platform/remote_config/http_get.h"

namespace dd::remote {

struct HttpRequest::State {
    bool done = false;
    HttpAnswer answer;
    double started = 0.0;                 // emscripten_get_now(), ms
    double seconds = 0.0;
    std::size_t maxBody = 0;
    std::string hostAndPort;

    void finish(HttpAnswer a) {
        if (done)
            return;
        answer = std::move(a);
        done = true;
    }
};

namespace {

// The request's own reference to its state, released by its last callback.
using Holder = std::shared_ptr<HttpRequest::State>;

HttpRequest::State& stateOf(emscripten_fetch_t* f) {
    return **static_cast<Holder*>(f->userData);
}

// The request is over: the state keeps the answer, the browser's request is released.
void release(emscripten_fetch_t* f) {
    auto* holder = static_cast<Holder*>(f->userData);
    emscripten_fetch_close(f);
    delete holder;
}

void tooBig(HttpRequest::State& s) {
    HttpAnswer a;
    a.error = "the answer is larger than " + std::to_string(s.maxBody) + " bytes";
    s.finish(std::move(a));
}

void onSuccess(emscripten_fetch_t* f) {
    auto& s = stateOf(f);
    if (f->numBytes > s.maxBody) {
        tooBig(s);
    } else {
        HttpAnswer a;
        a.status = f->status;
        a.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
        s.finish(std::move(a));
    }
    release(f);
}

void onError(emscripten_fetch_t* f) {
    auto& s = stateOf(f);
    HttpAnswer a;
    if (f->status != 0) {
        // The server answered with an error status: an answer all the same, as on the desktop.
        a.status = f->status;
        if (f->data != nullptr && f->numBytes <= s.maxBody)
            a.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
    } else if (emscripten_get_now() - s.started >= s.seconds * 1000.0 * 0.99) {
        char text[64];
        std::snprintf(text, sizeof text, "no complete answer within %g s", s.seconds);
        a.error = text;
    } else {
        // The browser tells no more (a refused connection, a failed name look-up, a secure
        // connection that failed, or an answer it may not show this page) in one word.
        a.error = "cannot connect to " + s.hostAndPort;
    }
    s.finish(std::move(a));
    release(f);
}

// An answer past the cap is refused as soon as its size shows; the browser's request is
// left to end by itself (its deadline bounds it) and releases itself in its last callback.
// Closing it here would be unsafe: a close of a running request calls the error callback at
// once, inside this one, and that callback closes and frees the same request again.
void onProgress(emscripten_fetch_t* f) {
    auto& s = stateOf(f);
    if (f->totalBytes > s.maxBody || f->dataOffset + f->numBytes > s.maxBody)
        tooBig(s);
}

}  // namespace

HttpRequest::HttpRequest(const ServerAddress& address, double seconds, std::size_t maxBody)
    : state_(std::make_shared<State>()) {
    state_->started = emscripten_get_now();
    state_->seconds = seconds;
    state_->maxBody = maxBody;
    state_->hostAndPort = address.hostAndPort();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(seconds * 1000.0);
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.userData = new Holder(state_);
    // Built from the checked parts, as on the desktop.
    const std::string url =
        (address.https ? "https://" : "http://") + address.hostAndPort() + address.path;
    emscripten_fetch(&attr, url.c_str());
}

HttpRequest::~HttpRequest() {
    cancel("the request was dropped");
}

bool HttpRequest::done() const {
    return state_->done;
}

// Nothing can wait inside a frame on the web: the answer comes between frames.
bool HttpRequest::waitFor(double) const {
    return state_->done;
}

HttpAnswer HttpRequest::answer() const {
    return state_->answer;
}

void HttpRequest::cancel(const std::string& why) {
    if (state_->done)
        return;
    HttpAnswer a;
    a.error = why;
    state_->finish(std::move(a));
    // The browser's request runs on to its end or its deadline and releases itself (see
    // onProgress); the answer it brings finds this one already in.
}

}  // namespace dd::remote
