// The fuzz driver for builds without libFuzzer (the default GCC toolchain): runs every seed,
// then random mutations of the seeds (bit flips, byte edits, cut and copied ranges, tokens
// from a dictionary, splices of two seeds, and for JSON seeds edits of the parsed value, so
// that inputs get past the parser), for a fixed number of runs or seconds. The same
// seed number gives the same inputs, so a CTest run is repeatable. An input that crashes is
// written to crash-<hash> in the working folder first.
//
//   fuzz_scene_loader [--runs N] [--seconds S] [--seed N] [--dict FILE] [--max-len N]
//                     SEED_FILE_OR_FOLDER...
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/json_text.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// The input being run, for the crash handler.
const Bytes* g_current = nullptr;

void saveCurrent() {
    if (!g_current)
        return;
    // FNV-1a names the file after its bytes.
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : *g_current)
        h = (h ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "crash-%016llx", h);
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ssize_t written = write(fd, g_current->data(), g_current->size());
        (void)written;
        close(fd);
    }
    const char note[] = "\nfuzz: the crashing input is in ";
    ssize_t w = write(2, note, sizeof note - 1);
    w = write(2, name, std::strlen(name));
    w = write(2, "\n", 1);
    (void)w;
}

void onFatalSignal(int sig) {
    saveCurrent();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

// Sanitizer runtimes call this before they end the process with a report.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// libFuzzer's dictionary format: one "token" a line, with \\, \" and \xNN escapes.
std::vector<Bytes> readDictionary(const fs::path& file) {
    std::vector<Bytes> tokens;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
            continue;
        Bytes token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                ++i;
                if (line[i] == 'x' && i + 2 < close) {
                    token += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    token += line[i];
                }
            } else {
                token += line[i];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

class Mutator {
  public:
    Mutator(std::uint64_t seed, const std::vector<Bytes>& seeds, const std::vector<Bytes>& dict,
            std::size_t maxLen)
        : rng_(seed), seeds_(seeds), dict_(dict), maxLen_(maxLen) {}

    Bytes next() {
        Bytes b = seeds_[below(seeds_.size())];
        if (below(2) == 0 && mutateJson(b) && below(2) == 0)
            return b;  // half of the JSON edits stay well-formed
        const std::size_t edits = 1 + below(8);
        for (std::size_t i = 0; i < edits; ++i)
            mutate(b);
        if (b.size() > maxLen_)
            b.resize(maxLen_);
        return b;
    }

  private:
    using json = nlohmann::json;

    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }

    // Edits the parsed value of a JSON text (or of one line of JSON lines); false if the text
    // is not JSON.
    bool mutateJson(Bytes& b) {
        std::vector<Bytes> lines;
        std::size_t start = 0;
        for (std::size_t nl; (nl = b.find('\n', start)) != Bytes::npos; start = nl + 1)
            lines.push_back(b.substr(start, nl - start));
        lines.push_back(b.substr(start));
        const bool whole = lines.size() <= 1 || json::accept(b, /*ignore_comments=*/true);
        Bytes& text = whole ? b : lines[below(lines.size())];
        // The game's own parse, so a seed nested past its limit is not copied by recursion.
        std::string error;
        auto parsed = dd::json_text::parse(text, /*comments=*/true, error);
        if (!parsed)
            return false;
        json& value = *parsed;
        const std::size_t edits = 1 + below(3);
        for (std::size_t i = 0; i < edits; ++i)
            editNode(value, 0);
        text = value.dump(-1, ' ', false, json::error_handler_t::replace);
        if (!whole) {
            b.clear();
            for (std::size_t i = 0; i < lines.size(); ++i)
                b += (i ? "\n" : "") + lines[i];
        }
        return true;
    }

    json oddValue() {
        static const json values = json::parse(R"([0, -1, 1.5, 1e39, -1e39, 3e9, -2147483649,
            2147483647, 9223372036854775807, 18446744073709551615, 1e308, -0.0, "", "x", "/",
            "./", ".", "/A/B:Type", "prefabs/FuelTruck", "#ff00ff", "#", true, false, null,
            [], {}, [0, 0, 0], [1e39, 0, 0], {"name": "X"}, {"template": "prefabs/WheelDust"}])");
        return values[below(values.size())];
    }

    // Descends to a random node and replaces, removes, copies or wraps it.
    void editNode(json& node, int depth) {
        if (node.is_structured() && !node.empty() && depth < 40 && below(4) != 0) {
            auto it = node.begin();
            std::advance(it, static_cast<long>(below(node.size())));
            if (below(6) == 0) {
                if (node.is_array())
                    node.erase(static_cast<std::size_t>(std::distance(node.begin(), it)));
                else
                    node.erase(it.key());
                return;
            }
            if (node.is_array() && below(6) == 0) {
                node.push_back(*it);  // a copy: more objects, or a list item repeated
                return;
            }
            editNode(*it, depth + 1);
            return;
        }
        switch (below(4)) {
            case 0:
                node = json::array({node});
                break;
            case 1:
                if (node.is_object()) {
                    static const char* keys[] = {"name", "template", "children",  "components",
                                                 "type", "position", "overrides", "active"};
                    node[keys[below(8)]] = oddValue();
                    break;
                }
                [[fallthrough]];
            default:
                node = oddValue();
        }
    }

    void mutate(Bytes& b) {
        const std::size_t at = below(b.size() + 1);
        switch (below(10)) {
            case 0:  // flip a bit
                if (!b.empty())
                    b[below(b.size())] ^= static_cast<char>(1u << below(8));
                break;
            case 1:  // any byte
                if (!b.empty())
                    b[below(b.size())] = static_cast<char>(rng_());
                break;
            case 2:  // insert bytes
                b.insert(at, 1 + below(4), static_cast<char>(rng_()));
                break;
            case 3:  // cut a range
                if (!b.empty())
                    b.erase(below(b.size()), 1 + below(std::min<std::size_t>(b.size(), 64)));
                break;
            case 4: {  // copy a range elsewhere
                if (b.empty())
                    break;
                const std::size_t from = below(b.size());
                const Bytes piece = b.substr(from, 1 + below(64));
                b.insert(below(b.size() + 1), piece);
                break;
            }
            case 5:
            case 6:  // a dictionary token, inserted or over the bytes there
                if (!dict_.empty()) {
                    const Bytes& t = dict_[below(dict_.size())];
                    if (below(2) == 0 || at + t.size() > b.size())
                        b.insert(at, t);
                    else
                        b.replace(at, t.size(), t);
                }
                break;
            case 7: {  // splice: the head of this input and the tail of another seed
                const Bytes& other = seeds_[below(seeds_.size())];
                b = b.substr(0, at) + other.substr(below(other.size() + 1));
                break;
            }
            case 8:  // a digit changed, so numbers grow and shrink
                for (std::size_t tries = 0; tries < 16 && !b.empty(); ++tries) {
                    char& c = b[below(b.size())];
                    if (c >= '0' && c <= '9') {
                        c = static_cast<char>('0' + below(10));
                        break;
                    }
                }
                break;
            default:  // truncate
                b.resize(at);
        }
    }

    std::mt19937_64 rng_;
    const std::vector<Bytes>& seeds_;
    const std::vector<Bytes>& dict_;
    std::size_t maxLen_;
};

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--seconds S] [--seed N] [--dict FILE] [--max-len N] "
                 "SEED_FILE_OR_FOLDER...\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long runs = 10000;
    double seconds = 0;
    std::uint64_t seed = 1;
    std::size_t maxLen = 1 << 20;
    std::vector<Bytes> dict;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue) {
            runs = std::atoll(argv[++i]);
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--max-len" && hasValue) {
            maxLen = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dict" && hasValue) {
            dict = readDictionary(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            return usage(argv[0]);
        } else if (fs::is_directory(arg)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());  // the same order every run
            for (const auto& f : files)
                seeds.push_back(readBytes(f));
        } else if (fs::is_regular_file(arg)) {
            seeds.push_back(readBytes(arg));
        } else {
            std::fprintf(stderr, "fuzz: no seed file or folder %s\n", arg.c_str());
            return 2;
        }
    }
    if (seeds.empty())
        seeds.emplace_back();

    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        signal(sig, onFatalSignal);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(saveCurrent);

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    long long done = 0;
    for (const Bytes& s : seeds) {
        g_current = &s;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        ++done;
    }
    Mutator mutator(seed, seeds, dict, maxLen);
    while (seconds > 0 ? elapsed() < seconds : done < runs) {
        const Bytes input = mutator.next();
        g_current = &input;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++done;
    }
    g_current = nullptr;
    std::printf("fuzz: %lld runs (%zu seeds) in %.1f s, %.0f runs/s, no crash\n", done,
                seeds.size(), elapsed(), static_cast<double>(done) / std::max(elapsed(), 1e-9));
    return 0;
}
