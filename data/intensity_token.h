#pragma once

#include <string>
#include <string_view>

// How one intensity field of a data line reads.
struct IntensityReading {
  enum class Kind {
    value,         // a finite number within single precision, in `value`
    place_holder,  // "-", the file format's own mark for a missing value
    missing,       // "NA", "NaN", "#N/A" or an empty field: missing, as spreadsheets write it
    bad,           // anything else; `problem` says why, quoting the field
  };
  Kind kind = Kind::bad;
  float value = 0.0f;
  std::string problem;
};

// The whole field must be one number: "12.5abc" and "19364,47" are refused rather than read by
// their leading digits, since a value quietly cut short would enter the fit. So are "nan",
// "inf" and magnitudes that single precision cannot hold (from about 3.4e38 on), which would
// otherwise end the fit much later with a message that names no line. A value below the
// smallest float reads as what rounding gives (0 or a subnormal), as an intensity that small is
// zero for every purpose here.
IntensityReading read_intensity(std::string_view field);
