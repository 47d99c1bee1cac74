// The log delivers to its sinks on the main thread only; other threads' lines wait for it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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

// Text from outside that holds a newline cannot start a log line of its own: every sink gets
// one line, with control characters written as escapes and the rest as it was.
TEST(Log, ControlCharactersReachTheSinksEscaped) {
    struct Case {
        std::string text, logged;
    };
    const std::vector<Case> cases = {
        {"key\n[error] forged", "key\\n[error] forged"},
        {"a\r\tb\x1b[31m\x7f", "a\\r\\tb\\x1b[31m\\x7f"},
        {"next\xC2\x85line\xE2\x80\xA8sep", "next\\u0085line\\u2028sep"},
        {"M\xC3\xBCllwagen \xF0\x9F\x9A\x9A and \\n stay", "M\xC3\xBCllwagen \xF0\x9F\x9A\x9A and \\n stay"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
    };
    std::vector<std::string> seen;
    const int sink = log::addSink([&](log::Level, std::string_view text) { seen.emplace_back(text); });
    for (const auto& c : cases)
        log::error(c.text);
    log::removeSink(sink);
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].logged) << i;
}

}  // namespace
}  // namespace dd
