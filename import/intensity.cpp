#include "import/intensity.h"

#include <charconv>
#include <cmath>

namespace {

// Beyond this many digits a double no longer holds every decimal exactly.
constexpr int kExactDigits = 15;

}  // namespace

std::optional<Intensity> parse_intensity(std::string_view token) {
  if (token.starts_with('+')) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  Intensity intensity;
  const auto [end, error] =
      std::from_chars(token.data(), token.data() + token.size(), intensity.value);
  if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(intensity.value))
    return std::nullopt;
  // Plain decimal: digits, at most one point, nothing else but a leading minus.
  int digits = 0;
  int decimals = -1;
  bool plain = true;
  for (std::size_t k = token.starts_with('-') ? 1 : 0; k < token.size(); ++k) {
    const char c = token[k];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      plain = false;
    }
  }
  intensity.decimals = decimals < 0 ? 0 : decimals;
  intensity.decimal_exact = plain && digits <= kExactDigits;
  return intensity;
}

Intensity subtract(const Intensity& foreground, const Intensity& background) {
  Intensity difference;
  difference.value = foreground.value - background.value;
  difference.decimals = std::max(foreground.decimals, background.decimals);
  // The double difference lies within a few units in the last place of the exact decimal
  // difference, so rounding it to `decimals` digits recovers that decimal exactly.
  const double magnitude = std::max(std::fabs(foreground.value), std::fabs(background.value));
  const int integer_digits = magnitude < 1.0 ? 1 : static_cast<int>(std::log10(magnitude)) + 1;
  difference.decimal_exact = foreground.decimal_exact && background.decimal_exact &&
                             integer_digits + difference.decimals <= kExactDigits;
  return difference;
}

Intensity scaled(const Intensity& intensity, double factor) {
  Intensity result;
  result.value = intensity.value * factor;
  return result;
}

std::string intensity_text(const Intensity& intensity) {
  char buffer[400];
  std::to_chars_result written;
  if (intensity.decimal_exact) {
    written = std::to_chars(buffer, buffer + sizeof buffer, intensity.value,
                            std::chars_format::fixed, intensity.decimals);
  } else {
    written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(intensity.value),
                            std::chars_format::fixed);
  }
  std::string text(buffer, written.ptr);
  if (intensity.value == 0.0 && text.starts_with('-')) text.erase(0, 1);  // zero has no sign
  return text;
}
