// The parsed form the scene loader reads must be what nlohmann::json makes of the same text:
// the same values with the same number kinds and key order, and the same error for bad text.
#include "platform/base/json_document.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/json_text.h"

namespace dd::json_text {
namespace {

// The Document's value written out, or "error: ..." (dump keeps 1 and 1.0 apart).
std::string viaDocument(const std::string& text, bool comments = true) {
    std::string error;
    const auto doc = Document::parse(text, comments, error);
    return doc ? doc->root().toJson().dump() : "error: " + error;
}
std::string viaNlohmann(const std::string& text, bool comments = true) {
    std::string error;
    const auto j = json_text::parse(text, comments, error);
    return j ? j->dump() : "error: " + error;
}

TEST(JsonDocument, ReadsEveryTextAsNlohmannDoes) {
    const std::string deep = std::string(201, '[') + std::string(201, ']');
    using namespace std::string_literals;
    const std::string texts[] = {
        // Values the reader takes itself: number kinds, escapes, UTF-8, comments, a mark.
        R"({"b": 1, "a": [true, false, null], "c": {"z": "x", "y": -0}})",
        R"([0, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 1.5, -0.0, 1e3, 2E-3, 1.7976931348623157e308, 0.1])",
        R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20ac\ud83d\ude00", "\u0000", "é€😀"])",
        R"({"k": 1, "k": 2, "a": 3, "k": 4})",  // a repeated key keeps its last value
        "\xEF\xBB\xBF{ /* a note */ \"a\" : // to the end of the line\n [ ] }\r\n",
        R"({"sixteen keys": 0, "p": 1, "o": 2, "n": 3, "m": 4, "l": 5, "k": 6, "j": 7, "i": 8,
            "h": 9, "g": 10, "f": 11, "e": 12, "d": 13, "c": 14, "b": 15, "a": 16, "b": 17})",
        "  \"just a string\"  ",
        // Numbers it leaves to nlohmann: below a double's normal range, and past its range.
        "[1e-400, 4.9e-324, 2.2250738585072014e-308]",
        "[1e400]",
        // Bad text, each with nlohmann's own message.
        R"({"a": 1,})",
        "[1, 2",
        "[01]",
        "[1.]",
        "[-]",
        "[tru]",
        "{\"a\" 1}",
        "[\"\x01\"]",
        "[\"\xC0\xAF\"]",      // an overlong form
        "[\"\xED\xA0\x80\"]",  // a surrogate written as UTF-8
        "[\"\\ud800\"]",       // a lone surrogate escape
        "[\"\\ude00\"]",
        "[\"\\x\"]",
        "[1] /* never closed",
        "[1] / 2",
        "\xEF\xBB{}",
        "",
        "[1]\n// \0 after a comment"s,
        deep,
    };
    for (const std::string& t : texts)
        EXPECT_EQ(viaDocument(t), viaNlohmann(t)) << t.substr(0, 80);
    // Without comments, a comment is an error.
    EXPECT_EQ(viaDocument("[1] // no", false), viaNlohmann("[1] // no", false));
    EXPECT_NE(viaDocument("[1] // no", false).rfind("error: ", 0), std::string::npos);
}

TEST(JsonDocument, FindsMembersAndItemsAndConvertsBack) {
    std::string error;
    const auto doc = Document::parse(
        R"({"name": "Road", "size": [7, 0.5, -2], "tags": {"z": 1, "a": 2}, "on": true})", true,
        error);
    ASSERT_TRUE(doc) << error;
    const Value root = doc->root();
    EXPECT_EQ(root.find("name").str(), "Road");
    EXPECT_FALSE(root.find("nope").exists());
    EXPECT_FALSE(root.find("name").find("x").exists()) << "a string has no members";
    const Value size = root.find("size");
    ASSERT_EQ(size.size(), 3u);
    EXPECT_EQ(size[0].kind(), Value::Kind::unsignedInteger);
    EXPECT_EQ(size[1].number(), 0.5);
    EXPECT_EQ(size[2].kind(), Value::Kind::integer);
    EXPECT_FALSE(size[3].exists());
    EXPECT_EQ(root.find("tags").key(0), "a") << "members in key order";
    EXPECT_TRUE(root.find("on").boolean());

    // A scratch value is reused across values of other shapes and lengths.
    nlohmann::json scratch;
    for (const char* text :
         {"[1, [2, 3], \"x\"]", "[\"long enough to need the heap\"]", "[4]", "{}"}) {
        const auto d = Document::parse(text, false, error);
        ASSERT_TRUE(d) << error;
        d->root().assignTo(scratch);
        EXPECT_EQ(scratch, nlohmann::json::parse(text));
    }
    EXPECT_EQ(Document::fromJson(nlohmann::json::parse(R"({"b": [1, -2, 3.5], "a": null})"))
                  .root()
                  .toJson()
                  .dump(),
              R"({"a":null,"b":[1,-2,3.5]})");
}

}  // namespace
}  // namespace dd::json_text
