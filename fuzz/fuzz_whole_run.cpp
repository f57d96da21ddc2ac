// A whole run, ORLO then DUK and the results table, on a small arbitrary data file: whatever the
// bytes, the run ends (a failure or a numerical dead end is a reported outcome, not a finding),
// and a run without failure leaves a model and an output.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "estimator/estimator_memory.h"
#include "fuzz/fuzz_input.h"
#include "run/recording_reporter.h"
#include "run/run_sequence.h"

namespace {

// A folder of this process for the run's files, emptied before each input.
const std::filesystem::path& work_folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orlo-duk-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

// DUK's tempered count goes to standard output on every run; the fuzzer's own report is on
// standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small files keep each run short: ORLO's cost grows with the genes.
  if (size > 4096) return 0;
  const std::filesystem::path& folder = work_folder();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());

  RunSettings settings;
  settings.data_file = (folder / "data.txt").string();
  settings.model_file = (folder / "data.mod").string();
  settings.output_file = (folder / "data.sig").string();
  settings.use_tolerance = true;
  settings.tolerance = 1e9;  // seven master iterations
  settings.thread_count = 2;
  {
    std::ofstream file(settings.data_file, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  RecordingReporter reporter;
  EstimatorMemory memory;
  run_sequence(reporter, settings, memory);
  if (!reporter.stop_requested()) {
    FUZZ_CHECK(std::filesystem::exists(settings.model_file));
    FUZZ_CHECK(std::filesystem::exists(settings.output_file));
  }
  return 0;
}
