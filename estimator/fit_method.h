#pragma once

#include <optional>
#include <string>

// How ORLO fits the error model: the alternating loop of conjugate-gradient phases and per-gene
// mean fits (the default, whose results are pinned digit for digit), or Newton's method on the
// profile likelihood, which reaches the likelihood's maximum in far fewer passes.
enum class FitMethod { alternating, newton };

inline constexpr FitMethod kDefaultFitMethod = FitMethod::alternating;

// The name of a method as the user types and reads it: "alternating" or "newton".
inline const char* fit_method_name(FitMethod method) {
  return method == FitMethod::newton ? "newton" : "alternating";
}

// The method of a name, or nothing for any other text (case-sensitive).
inline std::optional<FitMethod> fit_method_from_name(const std::string& name) {
  if (name == "alternating") return FitMethod::alternating;
  if (name == "newton") return FitMethod::newton;
  return std::nullopt;
}
