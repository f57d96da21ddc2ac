/*
 * Loads an error model and then the replicate data into local objects, and hands both to the
 * caller only after the last check has passed, so an early return leaves the outputs alone. The
 * model comes first, so an unusable model file is reported before the data file is opened.
 */
#include "results/read_fit_inputs.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "data/read_expression_data.h"
#include "estimator/model_file.h"
#include "run/recording_reporter.h"

namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle open_for_reading(const std::string& path) {
  return FileHandle(std::fopen(path.c_str(), "rb"), &std::fclose);
}

std::string first_line_of(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

std::string read_fit_inputs(const std::string& data_path, const std::string& model_path,
                            ExpressionData& data, ErrorModel& model) {
  const FileHandle model_stream = open_for_reading(model_path);
  if (!model_stream) return "'" + model_path + "' cannot be opened";
  FitWorkspace workspace;
  read_model_file(model_stream.get(), workspace);
  const ErrorModel& read_model = workspace.model;
  // The reader turns a zero additive deviation into 0.0001; a file without numbers reads so.
  constexpr double kNoDeviation = 0.0001;
  // The additive deviations are compared by magnitude, so a negative one counts too. The negation
  // around the whole test also refuses a model whose four values are NaN.
  if (!(read_model[kSigmaEpsX] > 0 || read_model[kSigmaEpsY] > 0 ||
        std::abs(read_model[kSigmaDelX]) > kNoDeviation ||
        std::abs(read_model[kSigmaDelY]) > kNoDeviation))
    return "'" + model_path + "' holds no error model";

  const FileHandle data_stream = open_for_reading(data_path);
  if (!data_stream) return "'" + data_path + "' cannot be opened";
  RecordingReporter reporter;
  ExpressionData read_data;
  // The reader's counts of odd place holders are of no use to a plot.
  std::FILE* quiet = std::tmpfile();
  // tmpfile can fail; standard output then takes the counts, and only a real temporary is closed
  // afterwards.
  read_expression_data(reporter, data_stream.get(), read_data, quiet != nullptr ? quiet : stdout);
  if (quiet != nullptr) std::fclose(quiet);
  if (reporter.stop_requested())
    return "'" + data_path + "': " + first_line_of(reporter.verbose_log());
  data = std::move(read_data);
  model = read_model;
  return {};
}
