/*
 * Turns replicate measurements into a log-log plot of standard deviation against mean, with the
 * fitted model's curve for each channel. Each gene gives up to two points, and the same values
 * collected on the way set the axis scales. The curves need the finished x scale, and the y scale
 * is widened afterwards if they leave it.
 */
#include "plots/fit_figure.h"

#include <cmath>

namespace {

// The curves reach this many decades past the data, so zooming out never shows their ends.
constexpr double kCurveReachDecades = 2.0;
// 240 equal steps on the log axis. Means spanning 3 decades give a curve over 7, about 34 steps
// per decade.
constexpr int kCurvePlaces = 241;

struct Spread {
  double mean;
  double deviation;
};

// The sample deviation, which divides by count - 1, so count must be at least 2. The values 2 and
// 4 give mean 3 and deviation sqrt(2 / 1) = 1.41.
Spread replicate_spread(const float* values, int count) {
  double sum = 0.0;
  for (int j = 0; j < count; ++j) sum += values[j];
  const double mean = sum / count;
  double squares = 0.0;
  for (int j = 0; j < count; ++j) squares += (values[j] - mean) * (values[j] - mean);
  return {mean, std::sqrt(squares / (count - 1))};
}

// A logarithm needs positive values, so a channel whose replicates are all equal, with deviation
// 0, is refused.
bool on_log_axes(const Spread& spread) {
  return std::isfinite(spread.mean) && std::isfinite(spread.deviation) && spread.mean > 0.0 &&
         spread.deviation > 0.0;
}

PlotLine model_curve(const Scale& means, double sigma_eps, double sigma_del, const char* label,
                     Rgb colour, bool dashed) {
  PlotLine curve{{}, {}, label, colour, dashed, false};
  // Both ends of the scale must be above zero for the logarithms.
  const double low = std::log10(means.low) - kCurveReachDecades;
  const double high = std::log10(means.high) + kCurveReachDecades;
  for (int k = 0; k < kCurvePlaces; ++k) {
    const double mu = std::pow(10.0, low + (high - low) * k / (kCurvePlaces - 1));
    const double deviation = model_deviation(mu, sigma_eps, sigma_del);
    // Written as a negation so that NaN is skipped too. A zero deviation has no place on the log
    // axis.
    if (!(deviation > 0.0) || !std::isfinite(deviation)) continue;
    curve.x.push_back(mu);
    curve.y.push_back(deviation);
  }
  return curve;
}

}  // namespace

// The parts add as squares: mu = 100, sigma_eps = 0.1 and sigma_del = 5 give sqrt(100 + 25) =
// 11.2. Near mu = 0 only sigma_del remains.
double model_deviation(double mu, double sigma_eps, double sigma_del) {
  return std::sqrt(mu * mu * sigma_eps * sigma_eps + sigma_del * sigma_del);
}

PlotFigure fit_figure(const ExpressionData& data, const ErrorModel& model) {
  PlotFigure figure;
  figure.kind = PlotKind::fit;
  figure.title = "Error-model fit";
  figure.series = {{"X", kChannelXColour, 0.45, false}, {"Y", kChannelYColour, 0.45, false}};
  std::vector<double> means, deviations;
  for (int i = 0; i < data.gene_count; ++i) {
    const int count = data.replicate_count[i];
    if (count < 2) {
      // Both channels are lost, so the gene counts as two missing points.
      figure.left_out += 2;
      continue;
    }
    const Spread channels[] = {replicate_spread(data.x_values(i), count),
                               replicate_spread(data.y_values(i), count)};
    // 0 is X and 1 is Y, in `channels` as in figure.series; the two orders must match.
    for (int series = 0; series < 2; ++series) {
      if (!on_log_axes(channels[series])) {
        ++figure.left_out;
        continue;
      }
      figure.points.push_back({channels[series].mean, channels[series].deviation, i, series});
      means.push_back(channels[series].mean);
      deviations.push_back(channels[series].deviation);
    }
  }
  figure.x = {"replicate mean", scale_for(means, true)};
  figure.y = {"replicate standard deviation", scale_for(deviations, true)};
  // The channels' curves often coincide: Y's is dashed, so X's shows through its gaps.
  figure.lines.push_back(model_curve(figure.x.scale, model[kSigmaEpsX], model[kSigmaDelX],
                                     "model X", kChannelXCurveColour, false));
  figure.lines.push_back(model_curve(figure.x.scale, model[kSigmaEpsY], model[kSigmaDelY],
                                     "model Y", kChannelYCurveColour, true));
  // The curves stay in the picture even where they pass above or below every gene.
  if (!means.empty()) {
    double low = figure.y.scale.low, high = figure.y.scale.high;
    for (const PlotLine& curve : figure.lines)
      for (std::size_t k = 0; k < curve.x.size(); ++k)
        if (figure.x.scale.shows(curve.x[k])) {
          low = std::min(low, curve.y[k]);
          high = std::max(high, curve.y[k]);
        }
    if (low < figure.y.scale.low || high > figure.y.scale.high)
      figure.y.scale = scale_for_range(low, high, true);
  }
  return figure;
}
