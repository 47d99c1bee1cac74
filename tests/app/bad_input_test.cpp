// Bad input through the real binary: scene files, script lines, flag values and preference
// files that once crashed the game, hung it, or passed for a good run. Each is refused with
// exit code 2 and a message naming the file (and line or field) or the flag; none ends in a
// signal or a sanitizer report, none exits 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/base/preference_store.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under a folder with its bytes, to show a run changed nothing there.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[e.path().string()] = e.is_regular_file() ? readBytes(e.path()) : "<folder>";
    return files;
}

struct Paths {
    fs::path scenes;  ///< --scenes, the starting scene is its Demo.json
    fs::path script;  ///< --script when the case writes one
    fs::path prefs;   ///< --prefs
    fs::path spare;   ///< a folder of files the run must leave alone
};

struct BadInput {
    const char* name;
    // Writes the case's files and returns the arguments after the common ones.
    std::function<std::vector<std::string>(const Paths&)> setUp;
    std::vector<std::string> expected;  ///< each in the output
};

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::function<std::vector<std::string>(const Paths&)> scene(std::string text) {
    return [text](const Paths& p) {
        write(p.scenes / "Demo.json", text);
        return std::vector<std::string>{};
    };
}

std::function<std::vector<std::string>(const Paths&)> script(std::string text) {
    return [text](const Paths& p) {
        write(p.scenes / "Demo.json", R"({ "objects": [ { "name": "A" } ] })");
        write(p.script, text);
        return std::vector<std::string>{"--script", p.script.string()};
    };
}

std::function<std::vector<std::string>(const Paths&)> prefsAt(
    std::function<std::string(const Paths&)> make) {
    return [make](const Paths& p) {
        write(p.scenes / "Demo.json", R"({ "objects": [ { "name": "A" } ] })");
        return std::vector<std::string>{"--prefs", make(p)};
    };
}

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.name;
}

class BadInputRun : public ::testing::TestWithParam<BadInput> {
  protected:
    test::TempDir dir;
};

TEST_P(BadInputRun, ExitsWith2AndAMessageNamingTheFileOrFlag) {
    const Paths paths{dir.path() / "scenes", dir.path() / "bad.jsonl", dir.path() / "p.sqlite",
                      dir.path() / "spare"};
    fs::create_directories(paths.spare);
    std::vector<std::string> args = {
        "--headless", "--scenes", paths.scenes.string(),
        "--scene",    "Demo",     "--seconds",
        "0.5",        "--trace",  (dir.path() / "trace.jsonl").string()};
    std::vector<std::string> extra = GetParam().setUp(paths);
    // The common --prefs goes only where the case names none of its own.
    if (std::find(extra.begin(), extra.end(), "--prefs") == extra.end()) {
        args.push_back("--prefs");
        args.push_back(paths.prefs.string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const auto spareBefore = snapshot(paths.spare);

    const auto r = test::runGame(args);
    EXPECT_EQ(r.exitCode, 2) << "(-1 is a signal)\n" << r.output.substr(0, 2000);
    for (const auto& part : GetParam().expected)
        EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    EXPECT_TRUE(snapshot(paths.spare) == spareBefore) << "a file the run must not touch changed";
    // What the run traced is JSON and UTF-8 throughout, the error line included.
    if (fs::exists(dir.path() / "trace.jsonl")) {
        for (const auto& line : test::readTrace((dir.path() / "trace.jsonl").string()))
            EXPECT_TRUE(line.is_object());
    }
}

std::string templatesThatMultiply(const Paths& p) {
    // 24 templates, each with two children of the next: 2^24 objects unless the load stops.
    for (int k = 0; k < 24; ++k) {
        const std::string next = "\"T" + std::to_string(k + 1) + "\"";
        write(p.scenes / ("T" + std::to_string(k) + ".json"),
              "{ \"name\": \"T" + std::to_string(k) + "\", \"children\": [ { \"template\": " +
                  next + " }, { \"template\": " + next + " } ] }");
    }
    write(p.scenes / "T24.json", R"({ "name": "Leaf" })");
    return R"({ "objects": [ { "template": "T0" } ] })";
}

const std::string kPasswordFile =
    "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputRun,
    ::testing::Values(
        BadInput{"SceneNumberPastADouble",
                 scene(R"({"objects":[{"name":"A","position":[1e400,0,0]}]})"),
                 {"Demo.json: malformed JSON", "number overflow", "line 1, column 37"}},
        BadInput{"SceneNameNotUtf8",
                 scene("{\"objects\":[{\"name\":\"\xff\"}]}"),
                 {"Demo.json: malformed JSON", "ill-formed UTF-8", "line 1, column 22"}},
        BadInput{"SceneNestedTooDeep",
                 scene("{\"objects\":[{\"name\":\"A\",\"position\":" + std::string(100000, '[') +
                       std::string(100000, ']') + "}]}"),
                 {"Demo.json: malformed JSON: nested more than 200 levels deep at line 1"}},
        BadInput{"SceneTemplatesThatMultiply",
                 [](const Paths& p) {
                     write(p.scenes / "Demo.json", templatesThatMultiply(p));
                     return std::vector<std::string>{};
                 },
                 {".json: object \"/", "the load builds more than 100000 objects"}},
        BadInput{"SceneFieldPastItsRange",
                 scene(R"({"objects":[{"name":"A","layer":1e10}]})"),
                 {"Demo.json: object \"/A\", field \"layer\": expected a whole number"}},
        BadInput{"SceneVectorPastAFloat",
                 scene(R"({"objects":[{"name":"A","position":[0,3.5e38,-1e39]}]})"),
                 {"Demo.json: object \"/A\", field \"position\""}},
        BadInput{"ScriptNumberPastADouble",
                 script("{\"t\":1e400,\"quit\":true}\n"),
                 {"bad.jsonl:1: malformed JSON", "number overflow"}},
        BadInput{"ScriptNulThenText",
                 script(std::string("{\"t\":0,\"quit\":true}\0{\"t\":-1}\n", 29)),
                 {"bad.jsonl:1: malformed JSON: a NUL byte at line 1, column 20"}},
        BadInput{"ScriptNestedTooDeep",
                 script("{\"t\":0,\"call\":\"A.B\",\"arg\":" + std::string(5000, '[') +
                        std::string(5000, ']') + "}\n"),
                 {"bad.jsonl:1: malformed JSON: nested more than 200 levels deep"}},
        BadInput{"ScriptIsAFolder",
                 [](const Paths& p) {
                     write(p.scenes / "Demo.json", R"({ "objects": [] })");
                     fs::create_directories(p.script);
                     return std::vector<std::string>{"--script", p.script.string()};
                 },
                 {"cannot read script file", "bad.jsonl (a folder)"}},
        BadInput{"SceneIndexPastAnyNumber",
                 [](const Paths&) {
                     return std::vector<std::string>{"--scene", "99999999999999999999999"};
                 },
                 {"flag --scene needs a scene name or a build index"}},
        BadInput{"SecondsPastAnyRun",
                 [](const Paths&) {
                     return std::vector<std::string>{"--seconds", "1e300"};
                 },
                 {"flag --seconds needs a number of seconds"}},
        BadInput{"FpsPastAnInt",
                 [](const Paths&) {
                     return std::vector<std::string>{"--fps", "1e300"};
                 },
                 {"flag --fps needs a number from 0 to 1000"}},
        // Preference files that are not ours: refused, and left byte for byte as they were
        // (they live in the spare folder, which the test compares before and after).
        BadInput{"PrefsAPasswordFile",
                 prefsAt([](const Paths& p) {
                     write(p.spare / "passwd", kPasswordFile);
                     return (p.spare / "passwd").string();
                 }),
                 {"spare/passwd is refused: not a SQLite file"}},
        BadInput{"PrefsAnotherProgramsDatabase",
                 prefsAt([](const Paths& p) {
                     std::string bytes = "SQLite format 3";
                     bytes += '\0';
                     bytes += std::string(84, '\0');
                     bytes[68] = 0x12;  // another program's application_id
                     write(p.spare / "other.db", bytes + std::string(4096 - 100, '\0'));
                     return (p.spare / "other.db").string();
                 }),
                 {"spare/other.db is refused: a SQLite file of another program"}},
        BadInput{"PrefsTheNullDevice",
                 prefsAt([](const Paths&) { return std::string("/dev/null"); }),
                 {"/dev/null is refused: not a regular file"}},
        BadInput{"PrefsAFolder",
                 prefsAt([](const Paths& p) { return p.spare.string(); }),
                 {"spare is refused: a folder"}},
        BadInput{
            "PrefsInAMissingFolder",
            prefsAt([](const Paths& p) { return (p.spare / "no" / "such" / "p.sqlite").string(); }),
            {"spare/no/such/p.sqlite is refused", "does not exist"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored string that is not UTF-8, probed by a script with --trace on: the run goes on and
// the trace stays readable, with U+FFFD where the bad bytes were.
TEST(BadInput, AStoredStringThatIsNotUtf8IsTracedReplaced) {
    test::TempDir dir;
    const fs::path prefs = dir.path() / "p.sqlite";
    {
        PreferenceStore store(prefs);
        store.setString("PlayerName", "Ada \xff\xfe");
    }
    const std::string scriptFile = dir.write(
        "s.jsonl", "{\"t\":0,\"probe\":[\"pref:PlayerName\"]}\n{\"t\":0.1,\"quit\":true}\n");
    const auto r =
        test::runGame({"--headless", "--scenes", test::repoRoot() + "/tests/fixtures/runner",
                       "--scene", "Demo", "--prefs", prefs.string(), "--script", scriptFile,
                       "--trace", (dir.path() / "t.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool probed = false;
    for (const auto& line : test::readTrace((dir.path() / "t.jsonl").string())) {
        if (line["event"] == "probe") {
            EXPECT_EQ(line["values"]["pref:PlayerName"], "Ada \xEF\xBF\xBD\xEF\xBF\xBD");
            probed = true;
        }
    }
    EXPECT_TRUE(probed);
}

}  // namespace
}  // namespace dd
