#pragma once

#include <optional>
#include <string>
#include <string_view>

// Everything an import needs to know, with its defaults. The command line and the desktop
// program fill it and read the option words and defaults from here.

enum class Background { subtract, none };

// `automatic` is printtip_loess where the spot list knows the print-tip blocks, else loess.
enum class Normalisation { automatic, none, median, loess, printtip_loess };

// Which GenePix foreground column is read: "F635 Median"/"F532 Median" or the Mean columns.
enum class GenepixForeground { median, mean };

// The column names read from a generic tab-separated table. Foregrounds are required; the
// backgrounds when background subtraction is on; ID, Name, Block and Flags are used when the
// table has them.
struct GenericColumns {
  std::string red = "R";
  std::string green = "G";
  std::string red_background = "Rb";
  std::string green_background = "Gb";
  std::string id = "ID";
  std::string name = "Name";
  std::string block = "Block";
  std::string flags = "Flags";
};

struct ImportSettings {
  std::string targets_file;
  std::string output_file;
  std::string x_sample;  // the sample that becomes channel X; required
  std::string y_sample;  // empty: the other sample on each slide
  std::string gal_file;  // empty: the slides' own IDs, else the one .gal beside the targets file
  Background background = Background::subtract;
  Normalisation normalisation = Normalisation::automatic;
  GenepixForeground genepix_foreground = GenepixForeground::median;
  GenericColumns columns;
};

// The smoother's settings: limma's loessFit defaults, so that curves match its normalisation.
// Four iterations in limma's sense are one fit and three robustness reweightings.
inline constexpr double kLoessSpan = 0.3;
inline constexpr int kLoessRobustnessIterations = 3;

// Option words, as typed on the command line and shown in the dialog.
std::string_view background_word(Background background);
std::optional<Background> parse_background(std::string_view word);
std::string_view normalisation_word(Normalisation normalisation);  // "auto" for automatic
std::optional<Normalisation> parse_normalisation(std::string_view word);
std::string_view genepix_foreground_word(GenepixForeground foreground);
std::optional<GenepixForeground> parse_genepix_foreground(std::string_view word);

inline constexpr const char* kBackgroundChoices = "subtract, none";
inline constexpr const char* kNormalisationChoices = "auto, none, median, loess, printtip-loess";
inline constexpr const char* kGenepixForegroundChoices = "median, mean";
