#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the results table turns each gene's evidence into a p-value.
//   automatic  the best method that the data allow (see choose_p_value_method)
//   chisq      lambda read as chi-square with one degree of freedom, as DUK's statistic is
//              usually read; anti-conservative, kept for comparison
//   moderated  a moderated t-test of the per-pair differences on the error model's
//              variance-stabilised scale, with the variance shrunk across genes; any n
//   exchange   the moderated t calibrated on balanced exchanges of X and Y; needs the
//              "#dye-of-X:" line, at least 4 pairs and an even number of pairs of each dye
enum class PValueMethod { automatic, chisq, moderated, exchange };

inline constexpr PValueMethod kDefaultPValueMethod = PValueMethod::automatic;

// "auto", "chisq", "moderated", "exchange": the names of the option and of the log.
std::string_view p_value_method_name(PValueMethod method);
// The method of a name, or nullopt for an unknown one.
std::optional<PValueMethod> parse_p_value_method(std::string_view name);
// "auto, chisq, moderated, exchange": the names for messages and help.
std::string p_value_method_names();
