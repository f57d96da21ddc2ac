#include "data/intensity_token.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::string_view kPlaceHolder = "-";
constexpr std::string_view kMissingSpellings[] = {"NA", "NaN", "#N/A", ""};
// Halfway between FLT_MAX and 2^128: from here on rounding to single precision gives infinity.
constexpr double kRoundsToFloatInfinity = 0x1.ffffffp127;

// The whole text as a double, or false. Leading white space is refused, which strtod would skip.
bool whole_number(const std::string& text, double& value) {
  if (text.empty() || text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))
    return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string quoted(std::string_view field) { return "'" + std::string(field) + "'"; }

}  // namespace

IntensityReading read_intensity(std::string_view field) {
  IntensityReading reading;
  if (field == kPlaceHolder) {
    reading.kind = IntensityReading::Kind::place_holder;
    return reading;
  }
  for (std::string_view missing : kMissingSpellings) {
    if (field == missing) {
      reading.kind = IntensityReading::Kind::missing;
      return reading;
    }
  }

  // A copy ends the text at the field, so strtod cannot run on into the rest of the line.
  const std::string text(field);
  double value = 0.0;
  if (!whole_number(text, value)) {
    std::string with_point = text;
    for (char& c : with_point) {
      if (c == ',') c = '.';
    }
    double ignored = 0.0;
    if (with_point != text && whole_number(with_point, ignored) && std::isfinite(ignored)) {
      reading.problem =
          quoted(field) + " is not a number: write the decimal point as '.' (" + with_point + ")";
    } else {
      reading.problem = quoted(field) + " is not a number";
    }
    return reading;
  }
  if (std::isnan(value) || (std::isinf(value) && errno != ERANGE)) {
    reading.problem = quoted(field) + " is not a finite number";
    return reading;
  }
  if (std::isinf(value) || std::fabs(value) >= kRoundsToFloatInfinity) {
    reading.problem = quoted(field) + " is beyond the range of intensities (up to about 3.4e38)";
    return reading;
  }
  reading.kind = IntensityReading::Kind::value;
  // Between FLT_MAX and the rounding threshold the nearest float is FLT_MAX itself; a plain
  // conversion of such a double is undefined, so it is spelled out.
  if (std::fabs(value) > FLT_MAX) {
    reading.value = std::signbit(value) ? -FLT_MAX : FLT_MAX;
  } else {
    reading.value = static_cast<float>(value);
  }
  return reading;
}
