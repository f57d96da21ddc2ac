/*
 * Follows an intensity from text to value and back: parse_intensity gives an optional that is
 * empty for a bad token, subtract and scaled work on parsed values, and intensity_text writes the
 * result that the tests compare.
 */
#include "import/intensity.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(Intensity, SubtractionKeepsTheScannersDecimalsExactly) {
  struct Case {
    const char* foreground;
    const char* background;
    const char* text;
  };
  // Plain decimals keep as many places as the operand with more of them: 1219.440 - 108 keeps
  // three, and 100.5 - 100.5 is 0.0 rather than 0.
  const Case cases[] = {
      {"1219.440", "108", "1111.440"},  // the trailing zero stays
      {"19538.47", "174", "19364.47"}, {"697.2208", "70", "627.2208"}, {"1062", "108", "954"},
      {"0.1", "0.3", "-0.2"},          {"100.5", "100.5", "0.0"},      {"+12.5", "2", "10.5"},
      {"1.5e3", "500", "1000"},  // exponent form: shortest single-precision text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.foreground) + " - " + c.background);
    const auto foreground = parse_intensity(c.foreground);
    const auto background = parse_intensity(c.background);
    ASSERT_TRUE(foreground && background);
    EXPECT_EQ(intensity_text(subtract(*foreground, *background)), c.text);
  }
}

TEST(Intensity, RejectsTokensThatAreNotWholeNumbers) {
  for (const char* token : {"", "NA", "nan", "inf", "1.2.3", "12abc", " 12", "-", "+"}) {
    SCOPED_TRACE(token);
    EXPECT_FALSE(parse_intensity(token).has_value());
  }
}

TEST(Intensity, ScaledValuesReadBackAsTheSameSinglePrecisionNumber) {
  const Intensity value = scaled(*parse_intensity("1111.44"), 1.0 / 3.0);
  const std::string text = intensity_text(value);
  EXPECT_EQ(text, "370.48");
  EXPECT_EQ(std::stof(text), static_cast<float>(value.value));
  // A large whole number must come out in plain digits, not as 1e+07.
  EXPECT_EQ(intensity_text(scaled(*parse_intensity("1"), 1e7)), "10000000");
}

TEST(Intensity, TextDoesNotDependOnTheLocale) {
  // A comma locale where one is installed; the C locale otherwise, which proves nothing but
  // does no harm.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const auto value = parse_intensity("12.25");
  const std::string text = value ? intensity_text(*value) : "";
  // Restored before the check so that later tests keep their locale. The name is held as a copy
  // because a later setlocale call may overwrite the string it returned.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(text, "12.25");
}

}  // namespace
