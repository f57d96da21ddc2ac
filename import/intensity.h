#pragma once

#include <optional>
#include <string>
#include <string_view>

// One intensity on its way from a scanner file to the data file. A value read from a plain
// decimal token ("1219.440", "-3", no exponent) remembers how many decimals the token had, and a
// background subtraction of two such values is exact in decimal, so "1219.440" - "108" is
// written "1111.440", as the scanner's numbers minus background, digit for digit. Any other
// value (normalised, or read in exponent form) is written in the shortest fixed-point form that
// reads back as the same single-precision number, which is all the data reader keeps.
struct Intensity {
  double value = 0.0;
  int decimals = 0;
  bool decimal_exact = false;  // value is a decimal with `decimals` digits after the point
};

// The intensity of a scanner token: plain decimal or exponent form, as a whole token; nullopt for
// anything else ("", "NA", "1.2.3"). Independent of the locale.
std::optional<Intensity> parse_intensity(std::string_view token);

// foreground - background, exact in decimal when both are.
Intensity subtract(const Intensity& foreground, const Intensity& background);

// A value that is no longer decimal exact (scaled by a normalisation).
Intensity scaled(const Intensity& intensity, double factor);

// The token for the data file, as described above. Independent of the locale.
std::string intensity_text(const Intensity& intensity);
