// The log delivers to its sinks on the main thread only; other threads' lines wait for it.
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/log.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

TEST(Log, LinesFromAnotherThreadArriveWithTheNextFrameOnTheMainThread) {
    test::EngineFixture fx;
    std::thread::id deliveredOn;
    const int sink = log::addSink([&](log::Level, std::string_view text) {
        if (text == "from a worker")
            deliveredOn = std::this_thread::get_id();
    });
    std::thread worker([] { log::info("from a worker"); });
    worker.join();
    EXPECT_EQ(std::count(fx.logLines().begin(), fx.logLines().end(), "info: from a worker"), 0);
    fx.frames(1);
    EXPECT_EQ(std::count(fx.logLines().begin(), fx.logLines().end(), "info: from a worker"), 1);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    log::removeSink(sink);
}

}  // namespace
}  // namespace dd
