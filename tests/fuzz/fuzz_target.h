#pragma once
// A fuzz target runs one input through one of the game's readers of outside data. Built with
// clang's libFuzzer (DEPOTDRIVE_LIBFUZZER) or, by default, with mutation_driver.cpp, which
// feeds it seeds and mutations of them for a fixed number of runs.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace dd::fuzz {

/// Silences stderr and sends every log line through the trace writer (to /dev/null), as the
/// headless runner does with --trace: a line that is not UTF-8 would throw there. Aborts if
/// a sink is ever handed a line that is not UTF-8.
void traceEveryLogLine();

/// A folder of its own for a run's files: $DEPOTDRIVE_FUZZ_DIR, else under /dev/shm when it
/// exists (syncs cost nothing there), else under the temp folder.
const char* scratchDir();

}  // namespace dd::fuzz
