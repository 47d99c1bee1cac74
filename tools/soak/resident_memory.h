#pragma once
// How much memory this process holds in RAM right now (its resident set).
#include <optional>

namespace dd::soak {

/// The process's resident memory in MB (VmRSS of /proc/self/status); nullopt where there is
/// no such file or line.
std::optional<double> residentMegabytes();

}  // namespace dd::soak
