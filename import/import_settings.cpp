/*
 * Translates the import's option enums to their words and back. One constexpr table per enum holds
 * the pairs, and two templates scan a table in either direction, so the public functions are
 * single look-ups and a word added to a table is at once both printed and accepted.
 */
#include "import/import_settings.h"

#include <array>
#include <utility>

namespace {

// The choices strings in the header repeat the words of these tables by hand, so a changed table
// needs the same change there.
constexpr std::array<std::pair<Background, std::string_view>, 2> kBackgroundWords{{
    {Background::subtract, "subtract"},
    {Background::none, "none"},
}};
constexpr std::array<std::pair<Normalisation, std::string_view>, 5> kNormalisationWords{{
    {Normalisation::automatic, "auto"},
    {Normalisation::none, "none"},
    {Normalisation::median, "median"},
    {Normalisation::loess, "loess"},
    {Normalisation::printtip_loess, "printtip-loess"},
}};
constexpr std::array<std::pair<GenepixForeground, std::string_view>, 2> kForegroundWords{{
    {GenepixForeground::median, "median"},
    {GenepixForeground::mean, "mean"},
}};

template <typename Value, std::size_t N>
std::string_view word_of(const std::array<std::pair<Value, std::string_view>, N>& words,
                         Value value) {
  for (const auto& [known, word] : words)
    if (known == value) return word;
  // Reached when the table has no row for the value: the caller gets an empty view, not an error,
  // so a new enumerator needs its row.
  return {};
}

template <typename Value, std::size_t N>
std::optional<Value> value_of(const std::array<std::pair<Value, std::string_view>, N>& words,
                              std::string_view word) {
  // The match is exact, case included: "auto" gives Normalisation::automatic, "Auto" gives
  // nullopt.
  for (const auto& [known, known_word] : words)
    if (known_word == word) return known;
  return std::nullopt;
}

}  // namespace

std::string_view background_word(Background background) {
  return word_of(kBackgroundWords, background);
}
std::optional<Background> parse_background(std::string_view word) {
  return value_of(kBackgroundWords, word);
}
std::string_view normalisation_word(Normalisation normalisation) {
  return word_of(kNormalisationWords, normalisation);
}
std::optional<Normalisation> parse_normalisation(std::string_view word) {
  return value_of(kNormalisationWords, word);
}
std::string_view genepix_foreground_word(GenepixForeground foreground) {
  return word_of(kForegroundWords, foreground);
}
std::optional<GenepixForeground> parse_genepix_foreground(std::string_view word) {
  return value_of(kForegroundWords, word);
}
