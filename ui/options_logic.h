#pragma once

#include <string>

#include "run/file_naming.h"
#include "run/run_settings.h"
#include "ui/file_picker.h"

// The rules of the Options dialog without its widgets: the working copies of the six option
// flags (stored into RunSettings only on OK), the reading of the tolerance, the three diagnostic
// file names that the dialog shows, and the two file options with their picker.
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

// What the tolerance edit's text means. The edit keeps the text as typed: a text that is no
// tolerance is said to be one, never turned into another number.
struct ToleranceText {
  bool valid = false;   // the whole text is one finite number of zero or more
  double value = 0.0;   // that number, when valid
  std::string problem;  // why the text is no tolerance, for the hint beside the edit
};
// Reads a decimal ("0.0005", ".5", "5.") or an exponent form ("1e-3", "5E-4"), blanks around
// allowed, in the C locale whatever the user's. Refused: an empty text, a negative number, more
// than one number, a decimal comma (with its own hint), anything else.
ToleranceText read_tolerance(const std::string& text);
inline constexpr const char* kToleranceNotANumber = "Not a number";
inline constexpr const char* kToleranceNegative = "Must be zero or more";
inline constexpr const char* kToleranceEmpty = "Enter a tolerance";
inline constexpr const char* kToleranceDecimalComma = "Use a point as the decimal mark";

// The tolerance as the edit shows it when the dialog opens: "%1.4f" when that is the value
// exactly (0.0005 shows 0.0005, 2 shows 2.0000), else the shortest text that reads back as the
// value (0.00012, 1e-05), so opening the dialog never changes it. Always with a decimal point,
// whatever the process's locale.
std::string format_tolerance(double tolerance);

// The diagnostic file that a run will write when `flag` is set: input_file (the whole name of the
// engine's input) + suffix. When the dialog opens it is empty for a clear flag or no input;
// after a click on the flag's box, no input shows the hint instead.
std::string opening_shown_name(bool flag, const std::string& input_file, const char* suffix);
std::string clicked_shown_name(bool flag, const std::string& input_file, const char* suffix,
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
  // The two file options. When the flag is now set the picker is asked for an existing file
  // (titled, filtered, starting in the data file's folder; see options_file_request); its answer
  // goes into the setting at once, and an empty answer (cancelled) clears the flag again. When
  // the flag is now clear the file name is emptied at once.
  void click_use_initial_parameters(FilePicker& picker);
  void click_use_alternative_file(FilePicker& picker);

  // Every change of the tolerance edit's text: a valid tolerance is stored at once; any other
  // text leaves the stored one as it was.
  ToleranceText edit_tolerance(const std::string& text);
  // OK is refused while the tolerance is in use and its text is no tolerance.
  bool ok_allowed() const { return !use_tolerance_ || tolerance_valid_; }
  // The DUK debug name after the alternative file changed: DUK's input is that file while the
  // option is ticked.
  std::string duk_debug_name() const;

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
  bool tolerance_valid_ = true;

  // The file DUK will read: the alternative file while that option is ticked, else the data.
  const std::string& duk_input() const;
};

// The pickers of the two file options: titled, filtered ("All files" kept), starting in the
// folder of `data_file`.
enum class OptionsFile { kInitialParameters, kAlternativeData };
FileRequest options_file_request(OptionsFile which, const std::string& data_file);
