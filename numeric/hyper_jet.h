#pragma once

#include <cmath>

// A number that carries its first and second derivatives with respect to N independent
// variables (second-order forward-mode differentiation). An expression written once over
// HyperJet<N> yields its value, its gradient and its exact Hessian, so the Newton fits need no
// hand-derived second derivatives and no finite differences.
//
// Contract:
// - value, gradient[k] = d/dv_k, hessian[packed(k, l)] = d2/dv_k dv_l for 0 <= k <= l < N,
//   stored upper-triangular by rows: (0,0) (0,1) .. (0,N-1) (1,1) .. (N-1,N-1).
// - variable(x, k) is the k-th variable (zero-based) at the value x; constant(x) has no
//   derivatives.
// - Only the operations below exist; log follows the C library's log (a non-positive argument
//   gives NaN or -inf in the value and sets errno as log does).
template <int N>
struct HyperJet {
  static constexpr int kPacked = N * (N + 1) / 2;
  double value = 0.0;
  double gradient[N] = {};
  double hessian[kPacked] = {};

  static constexpr int packed(int k, int l) {  // k <= l
    return k * N - k * (k - 1) / 2 + (l - k);
  }
  static HyperJet constant(double x) {
    HyperJet jet;
    jet.value = x;
    return jet;
  }
  static HyperJet variable(double x, int k) {
    HyperJet jet;
    jet.value = x;
    jet.gradient[k] = 1.0;
    return jet;
  }
  double second(int k, int l) const {
    return k <= l ? hessian[packed(k, l)] : hessian[packed(l, k)];
  }
};

// f(a) given f, f' and f'' at a.value: the chain rule of second order.
template <int N>
[[gnu::always_inline]] inline HyperJet<N> chain(const HyperJet<N>& a, double f, double df,
                                                double d2f) {
  HyperJet<N> r;
  r.value = f;
  for (int k = 0; k < N; ++k) r.gradient[k] = df * a.gradient[k];
  int p = 0;
  for (int k = 0; k < N; ++k)
    for (int l = k; l < N; ++l, ++p)
      r.hessian[p] = df * a.hessian[p] + d2f * a.gradient[k] * a.gradient[l];
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator+(const HyperJet<N>& a, const HyperJet<N>& b) {
  HyperJet<N> r;
  r.value = a.value + b.value;
  for (int k = 0; k < N; ++k) r.gradient[k] = a.gradient[k] + b.gradient[k];
  for (int p = 0; p < HyperJet<N>::kPacked; ++p) r.hessian[p] = a.hessian[p] + b.hessian[p];
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator-(const HyperJet<N>& a, const HyperJet<N>& b) {
  HyperJet<N> r;
  r.value = a.value - b.value;
  for (int k = 0; k < N; ++k) r.gradient[k] = a.gradient[k] - b.gradient[k];
  for (int p = 0; p < HyperJet<N>::kPacked; ++p) r.hessian[p] = a.hessian[p] - b.hessian[p];
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator*(const HyperJet<N>& a, const HyperJet<N>& b) {
  HyperJet<N> r;
  r.value = a.value * b.value;
  for (int k = 0; k < N; ++k) r.gradient[k] = a.value * b.gradient[k] + b.value * a.gradient[k];
  int p = 0;
  for (int k = 0; k < N; ++k)
    for (int l = k; l < N; ++l, ++p)
      r.hessian[p] = a.value * b.hessian[p] + b.value * a.hessian[p] +
                     (a.gradient[k] * b.gradient[l] + a.gradient[l] * b.gradient[k]);
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator*(double c, const HyperJet<N>& a) {
  HyperJet<N> r;
  r.value = c * a.value;
  for (int k = 0; k < N; ++k) r.gradient[k] = c * a.gradient[k];
  for (int p = 0; p < HyperJet<N>::kPacked; ++p) r.hessian[p] = c * a.hessian[p];
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator+(double c, const HyperJet<N>& a) {
  HyperJet<N> r = a;
  r.value = c + a.value;
  return r;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator-(double c, const HyperJet<N>& a) {
  return c + (-1.0) * a;
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> operator/(const HyperJet<N>& a, const HyperJet<N>& b) {
  const double inverse = 1.0 / b.value;
  return a * chain(b, inverse, -inverse * inverse, 2.0 * inverse * inverse * inverse);
}

template <int N>
[[gnu::always_inline]] inline HyperJet<N> log(const HyperJet<N>& a) {
  const double inverse = 1.0 / a.value;
  return chain(a, std::log(a.value), inverse, -inverse * inverse);
}
