#pragma once

#include <string>

#include "run/file_naming.h"
#include "run/run_settings.h"

class FilePicker;

// The rules of the Options dialog without its widgets: the working copies of the six option
// flags (stored into RunSettings only on OK), the tolerance filter, the three derived names that
// the dialog shows, and the two file options with their picker.
//
// tolerance, initial_parameters_file and alternative_file go into RunSettings at once, as they
// change, and keep their values whichever button closes the dialog.

inline constexpr const char* kEvolutionHint =
    "ORLO input not selected- once selected, file will be appended with .evolution";
inline constexpr const char* kOrloDebugHint =
    "ORLO input not selected- once selected, file will be appended with .ORLOdebug";
inline constexpr const char* kDukDebugHint =
    "ORLO input not selected- once selected, file will be appended with .DUKdebug";

// The one option box that goes beyond the original six: ORLO fits by Newton's method when ticked.
inline constexpr const char* kNewtonMethodLabel =
    "Fit by Newton's method (fast, reaches the likelihood's maximum)";

// What the tolerance filter makes of one text of the edit.
struct ToleranceText {
  std::string text;      // the text with every character removed but digits and the first "."
  bool changed = false;  // something was removed: the edit must show `text`
  double value = 0.0;    // the number that `text` begins with; 0 for an empty text
};
ToleranceText filter_tolerance(const std::string& text);

// The tolerance as the edit shows it when the dialog opens: "%1.4f", always with a decimal point
// whatever the process's locale.
std::string format_tolerance(double tolerance);

// A derived name when the dialog opens: empty when the flag is clear or no data file is picked,
// else data_base_name + suffix.
std::string opening_shown_name(bool flag, const std::string& data_base_name, const char* suffix);
// The same after a click on the flag's box, which shows the hint when no data file is picked.
std::string clicked_shown_name(bool flag, const std::string& data_base_name, const char* suffix,
                               const char* hint);

class OptionsLogic {
 public:
  // Takes the working copies of the six flags from `settings`, which must outlive this object.
  explicit OptionsLogic(RunSettings& settings);

  bool write_evolution() const { return write_evolution_; }
  bool use_tolerance() const { return use_tolerance_; }
  bool use_initial_parameters() const { return use_initial_parameters_; }
  bool orlo_verbose() const { return orlo_verbose_; }
  bool duk_verbose() const { return duk_verbose_; }
  bool use_alternative_file() const { return use_alternative_file_; }
  bool newton_method() const { return fit_method_ == FitMethod::newton; }

  // The groups of the engines that are ticked in the main window; the others give way to their
  // "was not selected" labels.
  bool orlo_group_shown() const { return settings_.run_orlo; }
  bool duk_group_shown() const { return settings_.run_duk; }

  // The three derived names as the dialog shows them when it opens.
  std::string opening_convergence_name() const;
  std::string opening_orlo_debug_name() const;
  std::string opening_duk_debug_name() const;

  // Clicks on the option boxes. Each flips its working flag; those with a derived name return the
  // text of its box.
  std::string click_write_evolution();
  void click_use_tolerance();
  std::string click_orlo_verbose();
  std::string click_duk_verbose();
  // The two file options. When the flag is now set the picker is asked for an existing file; its
  // answer goes into the setting at once, and an empty answer (cancelled) clears the flag again.
  // When the flag is now clear the file name is emptied at once.
  void click_use_initial_parameters(FilePicker& picker);
  void click_use_alternative_file(FilePicker& picker);

  // Every change of the tolerance edit's text: filters it and stores the value at once.
  ToleranceText edit_tolerance(const std::string& text);

  // A click on the Newton method's box: switches the working fitting method.
  void click_newton_method();

  // OK: the six working flags and the fitting method go into RunSettings. Cancel needs nothing.
  void accept();

  const RunSettings& settings() const { return settings_; }

 private:
  RunSettings& settings_;
  bool write_evolution_;
  bool use_tolerance_;
  bool use_initial_parameters_;
  bool orlo_verbose_;
  bool duk_verbose_;
  bool use_alternative_file_;
  FitMethod fit_method_;
};
