#include "ui/options_logic.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "ui/file_picker.h"

ToleranceText filter_tolerance(const std::string& text) {
  ToleranceText result;
  bool point_seen = false;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool first_point = c == '.' && !point_seen;
    if (digit || first_point) {
      result.text += c;
      point_seen = point_seen || first_point;
    } else {
      result.changed = true;
    }
  }
  // from_chars reads the same numbers as strtod, but in the C locale whatever the user's locale
  // is: a "." must be read as the decimal point also under a locale with a decimal comma.
  // "." alone and the empty text are no number and give 0.
  const char* first = result.text.data();
  const auto [end, error] =
      std::from_chars(first, first + result.text.size(), result.value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // As strtod: too large is infinity, too small is zero.
    const bool large = result.text.find_first_of("123456789") < result.text.find('.');
    result.value = large ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end == first) {
    result.value = 0.0;
  }
  return result;
}

std::string format_tolerance(double tolerance) {
  // "%1.4f" written with to_chars, which ignores the locale: always "0.0005", never "0,0005".
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, tolerance, std::chars_format::fixed, 4);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

std::string opening_shown_name(bool flag, const std::string& data_base_name, const char* suffix) {
  if (!flag || data_base_name.empty()) return {};
  return data_base_name + suffix;
}

std::string clicked_shown_name(bool flag, const std::string& data_base_name, const char* suffix,
                               const char* hint) {
  if (!flag) return {};
  if (data_base_name.empty()) return hint;
  return data_base_name + suffix;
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
  return opening_shown_name(write_evolution_, settings_.data_base_name, kEvolutionSuffix);
}

std::string OptionsLogic::opening_orlo_debug_name() const {
  return opening_shown_name(orlo_verbose_, settings_.data_base_name, kOrloDebugSuffix);
}

std::string OptionsLogic::opening_duk_debug_name() const {
  return opening_shown_name(duk_verbose_, settings_.data_base_name, kDukDebugSuffix);
}

std::string OptionsLogic::click_write_evolution() {
  write_evolution_ = !write_evolution_;
  return clicked_shown_name(write_evolution_, settings_.data_base_name, kEvolutionSuffix,
                            kEvolutionHint);
}

void OptionsLogic::click_use_tolerance() { use_tolerance_ = !use_tolerance_; }

std::string OptionsLogic::click_orlo_verbose() {
  orlo_verbose_ = !orlo_verbose_;
  return clicked_shown_name(orlo_verbose_, settings_.data_base_name, kOrloDebugSuffix,
                            kOrloDebugHint);
}

std::string OptionsLogic::click_duk_verbose() {
  duk_verbose_ = !duk_verbose_;
  return clicked_shown_name(duk_verbose_, settings_.data_base_name, kDukDebugSuffix, kDukDebugHint);
}

namespace {

void click_file_option(bool& flag, std::string& file_name, FilePicker& picker) {
  flag = !flag;
  if (flag) {
    file_name = picker.open_file();
    if (file_name.empty()) flag = false;
  } else {
    file_name.clear();
  }
}

}  // namespace

void OptionsLogic::click_use_initial_parameters(FilePicker& picker) {
  click_file_option(use_initial_parameters_, settings_.initial_parameters_file, picker);
}

void OptionsLogic::click_use_alternative_file(FilePicker& picker) {
  click_file_option(use_alternative_file_, settings_.alternative_file, picker);
}

ToleranceText OptionsLogic::edit_tolerance(const std::string& text) {
  ToleranceText filtered = filter_tolerance(text);
  settings_.tolerance = filtered.value;
  return filtered;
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
  fit_method_ = fit_method_ == FitMethod::newton ? FitMethod::alternating : FitMethod::newton;
}
