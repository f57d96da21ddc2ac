#pragma once

#include <cstdint>

// Random numbers that are the same for a seed on every machine and with every compiler: the
// standard distributions and the library's log and exp leave their results to the
// implementation, so the generator, the normal sampler and the two functions they need are our
// own, built from IEEE-754 basic operations and sqrt (which are correctly rounded everywhere).
// The build keeps floating-point contraction off, so no fused multiply-add changes a digit.

// xoshiro256** seeded through splitmix64.
class PortableRandom {
 public:
  explicit PortableRandom(std::uint64_t seed);

  std::uint64_t next();
  // Uniform on [0, 1), 53 random bits.
  double uniform();
  // Uniform on 0 .. bound - 1 without modulo bias; bound >= 1.
  std::uint64_t below(std::uint64_t bound);
  // Standard normal by the Marsaglia polar method; the second value of each pair is kept for
  // the next call.
  double normal();

 private:
  std::uint64_t state_[4];
  bool has_spare_normal_ = false;
  double spare_normal_ = 0.0;
};

// The natural logarithm of a positive finite x, within a few units in the last place.
double portable_log(double x);
// e to the power x for |x| < 700, within a few units in the last place.
double portable_exp(double x);
