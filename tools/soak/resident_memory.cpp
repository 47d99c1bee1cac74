/*
 * Scans the kernel's status text for this process line by line and turns the kB figure it finds
 * into MB.
 */
#include "tools/soak/resident_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace dd::soak {

std::optional<double> residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0)
            continue;
        // "VmRSS:     123456 kB"
        std::istringstream fields(line.substr(6));
        double kilobytes = 0.0;
        if (fields >> kilobytes)
            return kilobytes / 1024.0;
        return std::nullopt;
    }
    // Also reached when the file did not open, as the first getline then fails.
    return std::nullopt;
}

}  // namespace dd::soak
