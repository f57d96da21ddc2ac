/*
 * Turns clicks and typed text into option state. Flags are flipped in working copies and reach the
 * settings only through accept, while the tolerance and the picked file names are written to the
 * settings directly. The shown names are computed on demand from a flag, an input file and a
 * suffix, and those for DUK go through duk_input, so they change with the alternative file.
 * read_tolerance and format_tolerance are a pair: the formatter checks its short form by reading
 * it back.
 */
#include "ui/options_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "ui/file_picker.h"
#include "ui/main_window_logic.h"

ToleranceText read_tolerance(const std::string& text) {
  ToleranceText result;
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) {
    result.problem = kToleranceEmpty;
    return result;
  }
  // The text has a non-blank character by now, so both searches succeed and number is not empty.
  // For "  5 " begin and last are both 2, which gives a length of 1.
  const std::string number = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  // Tested before parsing because from_chars would read a leading minus. "-0" is refused here as
  // well.
  if (number[0] == '-') {
    result.problem = kToleranceNegative;
    return result;
  }
  // from_chars reads as strtod does, but in the C locale: a "." is the decimal point also under
  // a locale with a decimal comma. It takes no sign, no hexadecimal and no blanks.
  const char* first = number.data();
  const char* last = first + number.size();
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  const bool digits_only = number.find_first_not_of("0123456789.eE+-") == std::string::npos;
  // Each test stops something different. The error covers text without a number and values out of
  // range such as "1e999"; end != last catches leftovers as in "5 6"; the character check refuses
  // "inf" and "nan", which from_chars accepts.
  if (error != std::errc() || end != last || !std::isfinite(value) || !digits_only) {
    // A decimal comma (as some locales write it) gets its own hint.
    std::string with_point = number;
    std::replace(with_point.begin(), with_point.end(), ',', '.');
    // The nested call goes one level deep at most, since with_point has no comma left to replace.
    // "0,5" becomes "0.5" and earns the hint; "1,2,3" becomes "1.2.3", which is no number either
    // way.
    const bool comma = with_point != number && read_tolerance(with_point).valid;
    result.problem = comma ? kToleranceDecimalComma : kToleranceNotANumber;
    return result;
  }
  result.valid = true;
  result.value = value;
  return result;
}

std::string format_tolerance(double tolerance) {
  // Written with to_chars, which ignores the locale: always "0.0005", never "0,0005".
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, tolerance, std::chars_format::fixed, 4);
  if (error != std::errc()) return {};
  std::string fixed(buffer, end);
  const ToleranceText back = read_tolerance(fixed);
  if (back.valid && back.value == tolerance) return fixed;
  // The buffer is reused here; fixed holds its own copy of the first result, so it can still be
  // returned if this conversion fails.
  const auto [shortest_end, shortest_error] =
      std::to_chars(buffer, buffer + sizeof buffer, tolerance);
  if (shortest_error != std::errc()) return fixed;
  return std::string(buffer, shortest_end);
}

std::string opening_shown_name(bool flag, const std::string& input_file, const char* suffix) {
  if (!flag || input_file.empty()) return {};
  return input_file + suffix;
}

std::string clicked_shown_name(bool flag, const std::string& input_file, const char* suffix,
                               const char* hint) {
  // The flag is tested before the input, so unticking a box empties its text, even when the hint
  // was showing.
  if (!flag) return {};
  if (input_file.empty()) return hint;
  return input_file + suffix;
}

OptionsLogic::OptionsLogic(RunSettings& settings)
    : settings_(settings),
      write_evolution_(settings.write_evolution),
      use_tolerance_(settings.use_tolerance),
      use_initial_parameters_(settings.use_initial_parameters),
      orlo_verbose_(settings.orlo_verbose),
      duk_verbose_(settings.duk_verbose),
      use_alternative_file_(settings.use_alternative_file),
      fit_method_(settings.fit_method) {}

std::string OptionsLogic::opening_convergence_name() const {
  return opening_shown_name(write_evolution_, settings_.data_file, kEvolutionSuffix);
}

std::string OptionsLogic::opening_orlo_debug_name() const {
  return opening_shown_name(orlo_verbose_, settings_.data_file, kOrloDebugSuffix);
}

std::string OptionsLogic::opening_duk_debug_name() const {
  return opening_shown_name(duk_verbose_, duk_input(), kDukDebugSuffix);
}

std::string OptionsLogic::click_write_evolution() {
  write_evolution_ = !write_evolution_;
  return clicked_shown_name(write_evolution_, settings_.data_file, kEvolutionSuffix,
                            kEvolutionHint);
}

void OptionsLogic::click_use_tolerance() { use_tolerance_ = !use_tolerance_; }

std::string OptionsLogic::click_orlo_verbose() {
  orlo_verbose_ = !orlo_verbose_;
  return clicked_shown_name(orlo_verbose_, settings_.data_file, kOrloDebugSuffix, kOrloDebugHint);
}

std::string OptionsLogic::click_duk_verbose() {
  duk_verbose_ = !duk_verbose_;
  return clicked_shown_name(duk_verbose_, duk_input(), kDukDebugSuffix, kDukDebugHint);
}

namespace {

// Works on the caller's flag and name directly. After a click the flag is set exactly when the
// name is non-empty: a cancelled picker leaves both cleared, and so does unticking.
void click_file_option(bool& flag, std::string& file_name, FilePicker& picker,
                       const FileRequest& request) {
  flag = !flag;
  if (flag) {
    file_name = picker.choose_open(request);
    if (file_name.empty()) flag = false;
  } else {
    file_name.clear();
  }
}

}  // namespace

FileRequest options_file_request(OptionsFile which, const std::string& data_file) {
  // "/data/a.txt" gives "/data"; a bare file name or an empty one gives an empty folder.
  const std::string folder = std::filesystem::path(data_file).parent_path().string();
  if (which == OptionsFile::kInitialParameters) {
    return {"Choose the file of initial parameters", kModelFilesFilter, folder, ""};
  }
  return {"Choose the data file for DUK", kTextFilesFilter, folder, ""};
}

void OptionsLogic::click_use_initial_parameters(FilePicker& picker) {
  click_file_option(use_initial_parameters_, settings_.initial_parameters_file, picker,
                    options_file_request(OptionsFile::kInitialParameters, settings_.data_file));
}

void OptionsLogic::click_use_alternative_file(FilePicker& picker) {
  click_file_option(use_alternative_file_, settings_.alternative_file, picker,
                    options_file_request(OptionsFile::kAlternativeData, settings_.data_file));
}

// Runs at every keystroke, so intermediate values are stored too. Typing "1e-3" into an empty edit
// stores 1 at "1", keeps it through "1e" and "1e-", which are refused, and stores 0.001 at the
// end.
ToleranceText OptionsLogic::edit_tolerance(const std::string& text) {
  ToleranceText read = read_tolerance(text);
  tolerance_valid_ = read.valid;
  if (read.valid) settings_.tolerance = read.value;
  return read;
}

// Returns a reference into the settings, not a copy. A ticked option without a file name falls
// back to the data file.
const std::string& OptionsLogic::duk_input() const {
  if (use_alternative_file_ && !settings_.alternative_file.empty()) {
    return settings_.alternative_file;
  }
  return settings_.data_file;
}

// Same text as after a click on the verbose box, but without flipping the flag.
std::string OptionsLogic::duk_debug_name() const {
  return clicked_shown_name(duk_verbose_, duk_input(), kDukDebugSuffix, kDukDebugHint);
}

void OptionsLogic::accept() {
  settings_.write_evolution = write_evolution_;
  settings_.use_tolerance = use_tolerance_;
  settings_.use_initial_parameters = use_initial_parameters_;
  settings_.orlo_verbose = orlo_verbose_;
  settings_.duk_verbose = duk_verbose_;
  settings_.use_alternative_file = use_alternative_file_;
  settings_.fit_method = fit_method_;
}

void OptionsLogic::click_newton_method() {
  // Any method other than newton becomes newton, in step with newton_method(), which decides the
  // tick by that one comparison.
  fit_method_ = fit_method_ == FitMethod::newton ? FitMethod::alternating : FitMethod::newton;
}
