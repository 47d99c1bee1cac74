#include "platform/base/trace.h"

#include <cmath>
#include <fstream>
#include <memory>

#include "platform/base/clock.h"

namespace dd::trace {
namespace {
std::unique_ptr<std::ofstream>& file() {
    static std::unique_ptr<std::ofstream> f;
    return f;
}

const Clock*& boundClock() {
    static const Clock* clock = nullptr;
    return clock;
}
}  // namespace

void bindClock(const Clock* clock) {
    boundClock() = clock;
}

bool open(const std::string& path) {
    file() = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file()) {
        file().reset();
        return false;
    }
    return true;
}

void close() {
    file().reset();
}

bool enabled() {
    return file() != nullptr;
}

void event(const std::string& name, const nlohmann::ordered_json& fields) {
    auto& f = file();
    if (!f)
        return;
    nlohmann::ordered_json line;
    double t = 0.0;
    long long frame = 0;
    if (const Clock* clock = boundClock()) {
        t = clock->realTime;
        frame = clock->frameCount;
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
