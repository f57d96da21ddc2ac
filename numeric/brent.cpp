#include "numeric/brent.h"

#include <cmath>

#include "numeric/numeric_fatal.h"

namespace {

constexpr int ITMAX = 100;
constexpr double CGOLD = 0.3819660;  // golden-section fraction
constexpr double ZEPS = 1.0e-10;     // absolute part of the tolerance, for a minimum at zero

constexpr char kIterationCapMessage[] = "Too many iterations in brent";

// |magnitude| with the sign of `sign` (zero counts as positive).
double with_sign_of(double magnitude, double sign) {
  return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

}  // namespace

double brent(double ax, double bx, double cx, ScalarFunction f, double tol, double& xmin) {
  // Bracket [a, b] and the three best points: x the best, w the second, v the previous w.
  double a = ax < cx ? ax : cx;
  double b = ax > cx ? ax : cx;
  double x = bx;
  double w = bx;
  double v = bx;
  double fx = f(x);
  double fw = fx;
  double fv = fx;
  double e = 0.0;  // the step before last
  // The last step. The first pass always takes a golden step, which sets it; the 0.0 only keeps
  // a non-positive tolerance (tol1 <= 0 on the first pass) from reading an indeterminate value.
  double d = 0.0;

  for (int iteration = 1; iteration <= ITMAX; ++iteration) {
    const double xm = 0.5 * (a + b);
    const double tol1 = tol * std::fabs(x) + ZEPS;
    const double tol2 = 2.0 * tol1;

    // Done when the bracket has shrunk to tol2 around x.
    if (std::fabs(x - xm) <= (tol2 - 0.5 * (b - a))) {
      xmin = x;
      return fx;
    }

    // Parabolic step through x, w, v, accepted only when it falls inside the bracket and moves
    // less than half the step before last.
    bool take_golden_step = true;
    if (std::fabs(e) > tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = d;
      if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
        take_golden_step = false;
        d = p / q;
        const double u = x + d;
        // Never evaluate closer than tol2 to an end of the bracket.
        if (u - a < tol2 || b - u < tol2) d = with_sign_of(tol1, xm - x);
      }
    }

    // Golden step into the larger part of the bracket.
    if (take_golden_step) {
      e = x >= xm ? a - x : b - x;
      d = CGOLD * e;
    }

    // The one evaluation of the pass, never closer than tol1 to x.
    const double u = std::fabs(d) >= tol1 ? x + d : x + with_sign_of(tol1, d);
    const double fu = f(u);

    // Housekeeping of the bracket and the three points.
    if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  numeric_fatal(kIterationCapMessage);
}
