#include "platform/base/trace.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/frame/engine.h"

namespace dd::trace {
namespace {
// Where the lines go: a file of the trace's own, or standard output ("-").
struct Sink {
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
};
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

bool open(const std::string& path) {
    Sink& s = sink();
    s.out = nullptr;
    s.file.reset();
    if (path == "-") {
        s.out = &std::cout;
        return true;
    }
    s.file = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*s.file) {
        s.file.reset();
        return false;
    }
    s.out = s.file.get();
    return true;
}

void close() {
    Sink& s = sink();
    if (s.out != nullptr)
        s.out->flush();
    s.out = nullptr;
    s.file.reset();
}

bool enabled() {
    return sink().out != nullptr;
}

void event(const std::string& name, const nlohmann::ordered_json& fields) {
    std::ostream* f = sink().out;
    if (f == nullptr)
        return;
    nlohmann::ordered_json line;
    double t = 0.0;
    long long frame = 0;
    if (Engine::exists()) {
        t = Engine::current().clock().realTime;
        frame = Engine::current().clock().frameCount;
    }
    // Real time is a whole number of 1/60 s frames headless; rounding keeps the text short.
    line["t"] = std::round(t * 1e4) / 1e4;
    line["frame"] = frame;
    line["event"] = name;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        line[it.key()] = it.value();
    // Fields may carry bytes from scene data or stored preferences: what is not UTF-8 is
    // replaced, so every line stays readable JSON.
    *f << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    f->flush();
}

}  // namespace dd::trace
