#pragma once

// The gamma-family and Student-t functions the moderated tests need, in double precision.

// psi(x) = d/dx ln Gamma(x), for x > 0.
double digamma(double x);
// psi'(x), for x > 0.
double trigamma(double x);
// psi''(x), for x > 0.
double tetragamma(double x);
// The x > 0 with trigamma(x) = y, for y > 0, by Newton's method on 1/trigamma (as limma's
// trigammaInverse): relative accuracy 1e-8.
double trigamma_inverse(double y);

// P(|T| >= |t|) for T Student-t with df degrees of freedom (df > 0; infinite df gives the
// normal tail). NaN for a NaN t or df.
double t_two_sided_p(double t, double df);

// The regularised incomplete beta function I_x(a, b), 0 <= x <= 1, a, b > 0, by the continued
// fraction with the modified Lentz method.
double incomplete_beta(double x, double a, double b);
