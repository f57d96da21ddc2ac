/*
 * Translates between p-value methods and their names through one table, so that parsing, logging
 * and the help list cannot disagree.
 */
#include "statistics/p_value_method.h"

#include <array>
#include <utility>

namespace {

// The order here is the order of the help list, and a new method needs an entry and a larger array
// size.
constexpr std::array<std::pair<PValueMethod, std::string_view>, 4> kMethodNames = {{
    {PValueMethod::automatic, "auto"},
    {PValueMethod::chisq, "chisq"},
    {PValueMethod::moderated, "moderated"},
    {PValueMethod::exchange, "exchange"},
}};

}  // namespace

std::string_view p_value_method_name(PValueMethod method) {
  for (const auto& [entry, name] : kMethodNames)
    if (entry == method) return name;
  return "auto";
}

std::optional<PValueMethod> parse_p_value_method(std::string_view name) {
  // The match is exact, including case.
  for (const auto& [entry, entry_name] : kMethodNames)
    if (entry_name == name) return entry;
  return std::nullopt;
}

std::string p_value_method_names() {
  std::string names;
  for (const auto& [entry, name] : kMethodNames) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}
