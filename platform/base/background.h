#pragma once
// Work that can run beside the caller: on a thread of its own where the platform has threads
// (the desktop), at once on the caller's where it has none (the browser's page).
#include <future>
#include <utility>

namespace dd {

/// Starts `work` and returns the future that is ready when it is done.
template <class Work>
std::future<void> runBeside(Work&& work) {
#ifdef __EMSCRIPTEN__
    std::promise<void> done;
    std::forward<Work>(work)();
    done.set_value();
    return done.get_future();
#else
    return std::async(std::launch::async, std::forward<Work>(work));
#endif
}

}  // namespace dd
