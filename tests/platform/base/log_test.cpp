// The log delivers to its sinks on the main thread only; other threads' lines wait for it.
// Its file stamps every line with the time and is rotated at its cap.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Log, TheFileStampsEveryLineAndIsRotatedAtItsCap) {
    test::TempDir dir;
    const auto file = dir.path() / "depotdrive.log";
    log::setStderr(false);
    constexpr std::uintmax_t kCap = 400;
    log::setFile(file.string(), kCap);
    for (int i = 0; i < 20; ++i)
        i % 5 == 4 ? log::error("line " + std::to_string(i)) : log::info("line " + std::to_string(i));
    log::setFile("");

    const auto current = fileLines(file), previous = fileLines(file.string() + ".1");
    ASSERT_FALSE(previous.empty()) << "rotated at the cap";
    EXPECT_LT(std::filesystem::file_size(file), kCap);
    EXPECT_LT(std::filesystem::file_size(file.string() + ".1"), kCap + 64);
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|error)\] line \d+)");
    for (const auto& lines : {previous, current})
        for (const auto& line : lines)
            EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    // Nothing lost but what went before the last rotation, and in order.
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.back().find("[error] line 19"), std::string::npos) << current.back();
    EXPECT_NE(previous.back().find("line " + std::to_string(19 - current.size())),
              std::string::npos);

    // A file already at its cap is set aside when the log opens it.
    std::ofstream(file) << std::string(kCap, 'x');
    log::setFile(file.string(), kCap);
    log::info("fresh");
    log::setFile("");
    ASSERT_EQ(fileLines(file).size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".1"), kCap);
    log::setStderr(true);
}

}  // namespace
}  // namespace dd
