#include "numeric/bracket_minimum.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

#include "numeric/numeric_fatal.h"

namespace {

constexpr double GOLD = 1.618034;  // golden magnification of a step
constexpr double GLIMIT = 100.0;   // largest parabolic extrapolation, in units of the last step
// Floor of the parabola's denominator, held in single precision on purpose: the denominator is
// rounded to float and compared with this float, as the fitted results were produced that way.
constexpr float TINY = 1.0e-20f;
constexpr double kShrink = 3.0;  // divisor of the pull-back fraction k

constexpr char kTroubleMessage[] = "trouble: u is less than cx\n";
constexpr char kNoDefinedPointMessage[] =
    "Objective undefined at every point tried in bracket_minimum";

// A pull-back that no longer moves its point (the fraction has underflowed, or the point sits
// where the objective is undefined already) would repeat the same evaluation for ever: the
// search has no defined point to go on from, and the run ends.
void require_moved(double previous, double next) {
  if (next == previous) numeric_fatal(kNoDefinedPointMessage);
}

// The parabola's denominator before the factor 2: |q - r| rounded to single precision, floored
// at TINY (compared in single precision), carrying the sign of q - r (zero counts as positive).
double parabola_denominator(double q_minus_r) {
  const double magnitude = std::fabs(q_minus_r);
  // A finite double beyond the float range has no float value; it rounds to infinity, as the
  // hardware conversion does, without the undefined conversion.
  float magnitude_f = magnitude > std::numeric_limits<float>::max()
                          ? std::numeric_limits<float>::infinity()
                          : static_cast<float>(magnitude);
  if (!(magnitude_f > TINY)) magnitude_f = TINY;  // a NaN takes the floor too
  const double floored = static_cast<double>(magnitude_f);
  return q_minus_r >= 0.0 ? floored : -floored;
}

// Golden retry: while the last evaluation left EDOM, pull the trial point back towards `base`
// with g = 1, 1/GOLD, 1/GOLD^2, ... times `step` and evaluate again; the retried point always
// replaces the trial point, so the stored value goes with its abscissa. Clears errno afterwards.
void golden_retry(double base, double step, double& trial, double& f_trial, ScalarFunction f) {
  double g = GOLD;
  while (errno == EDOM) {
    g /= GOLD;
    errno = 0;
    const double previous = trial;
    trial = base + g * step;
    require_moved(previous, trial);
    f_trial = f(trial);
  }
  errno = 0;
}

}  // namespace

void bracket_minimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                     ScalarFunction f, std::FILE* diagnostics) {
  // Start pair. errno is not cleared before these two evaluations: an EDOM left by earlier work
  // counts against them on purpose, and pulls bx back like a domain error of f(bx).
  fa = f(ax);
  fb = f(bx);
  if (errno == EDOM) {
    // bx moves towards zero by k = 1/3, 1/9, 1/27, ... cumulatively (bx/3, bx/27, bx/3^6).
    double k = 1.0;
    do {
      k /= kShrink;
      errno = 0;
      const double previous = bx;
      bx *= k;
      require_moved(previous, bx);
      fb = f(bx);
    } while (errno == EDOM);
    errno = 0;
  }

  // Downhill direction: from ax to bx.
  if (fb > fa) {
    std::swap(ax, bx);
    std::swap(fa, fb);
  }

  // First golden step.
  cx = bx + GOLD * (bx - ax);
  fc = f(cx);
  golden_retry(bx, bx - ax, cx, fc, f);

  // A NaN in fb or fc fails this test and ends the search with the current triple.
  while (fb > fc) {
    // Extremum of the parabola through the three points.
    const double r = (bx - ax) * (fb - fc);
    const double q = (bx - cx) * (fb - fa);
    double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * parabola_denominator(q - r));
    const double ulim = bx + GLIMIT * (cx - bx);
    double fu;

    if ((bx - u) * (u - cx) > 0.0) {
      // Inside (bx, cx). No domain-error test here: an EDOM this evaluation leaves is seen by
      // the golden retry below.
      fu = f(u);
      if (fu < fc) {
        ax = bx;
        bx = u;
        fa = fb;
        fb = fu;
        return;
      }
      if (fu > fb) {
        cx = u;
        fc = fu;
        return;
      }
      u = cx + GOLD * (cx - bx);
      fu = f(u);
      golden_retry(cx, cx - bx, u, fu, f);
    } else if ((cx - u) * (u - ulim) > 0.0) {
      // Beyond cx, short of the limit.
      fu = f(u);
      if (errno == EDOM) {
        u = cx + GOLD * (cx - bx);
        errno = 0;
        fu = f(u);
        golden_retry(cx, cx - bx, u, fu, f);
      }
      if (fu < fc) {
        bx = cx;
        cx = u;
        fb = fc;
        fc = fu;
        u = cx + GOLD * (cx - bx);
        fu = f(u);
        golden_retry(cx, cx - bx, u, fu, f);
      }
    } else if ((u - ulim) * (ulim - cx) >= 0.0) {
      // At or past the limit: take the limit, pulled back towards bx by k = 1/3, 1/9, ...
      u = ulim;
      fu = f(u);
      double k = 1.0;
      while (errno == EDOM) {
        k /= kShrink;
        errno = 0;
        const double previous = u;
        u = bx + k * GLIMIT * (cx - bx);
        require_moved(previous, u);
        // From the fifth retry on, the point lies between bx and cx; the search goes on with it.
        if (k * GLIMIT <= 1.0) std::fputs(kTroubleMessage, diagnostics);
        fu = f(u);
      }
      errno = 0;
    } else {
      // Uphill side of bx: a plain golden step.
      u = cx + GOLD * (cx - bx);
      fu = f(u);
      golden_retry(cx, cx - bx, u, fu, f);
    }

    ax = bx;
    bx = cx;
    cx = u;
    fa = fb;
    fb = fc;
    fc = fu;
  }
}
