// Drawing cost of the plots: an MA plot of 50,000 genes drawn into a window-sized image and
// into print-sized PNG and SVG pictures. The figure's data are built outside the timed loop,
// then once on their own.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtGlobal>
#include <cmath>

#include "plots/draw_plot.h"
#include "plots/results_figures.h"
#include "simulation/portable_random.h"

namespace {

constexpr int kGeneCount = 50000;

// The fonts need an application object; the offscreen platform needs no display.
void ensure_application() {
  static int argc = 1;
  static char name[] = "orlo_duk_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argc, argv);
}

// Genes with log-uniform means, a tenth of them changed by up to eightfold.
GeneResults simulated_results() {
  PortableRandom random(7);
  GeneResults results;
  for (int i = 0; i < kGeneCount; ++i) {
    GeneResult gene;
    gene.id = "g" + std::to_string(i);
    gene.name = gene.id;
    gene.mu_x = std::pow(10.0, 1.5 + 3.0 * random.uniform());
    const double fold = i % 10 == 0 ? 3.0 * (random.uniform() - 0.5) : 0.1 * random.normal();
    gene.mu_y = gene.mu_x * std::pow(2.0, fold);
    gene.lambda = 20.0 * fold * fold + std::abs(random.normal());
    gene.log_fc = log_fold_change(gene.mu_x, gene.mu_y);
    gene.ave_expr = average_expression(gene.mu_x, gene.mu_y);
    results.genes.push_back(gene);
  }
  return results;
}

void BM_MaFigureData50k(benchmark::State& state) {
  const GeneResults results = simulated_results();
  for (auto _ : state) benchmark::DoNotOptimize(ma_figure(results, GeneCut{}));
}
BENCHMARK(BM_MaFigureData50k)->Unit(benchmark::kMillisecond);

void BM_DrawMa50kInWindow(benchmark::State& state) {
  ensure_application();
  const PlotFigure figure = ma_figure(simulated_results(), GeneCut{});
  QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    draw_plot(painter, figure, QRectF(0, 0, 1000, 700), 96.0 / 72.0);
  }
}
BENCHMARK(BM_DrawMa50kInWindow)->Unit(benchmark::kMillisecond);

void BM_DrawMa50kAsPng300Dpi(benchmark::State& state) {
  ensure_application();
  const PlotFigure figure = ma_figure(simulated_results(), GeneCut{});
  QImage image(2100, 1500, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.scale(300.0 / 72.0, 300.0 / 72.0);
    draw_plot(painter, figure, QRectF(0, 0, 504, 360), 1.0);
  }
}
BENCHMARK(BM_DrawMa50kAsPng300Dpi)->Unit(benchmark::kMillisecond);

void BM_DrawMa50kAsSvg(benchmark::State& state) {
  ensure_application();
  const PlotFigure figure = ma_figure(simulated_results(), GeneCut{});
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(72);
    svg.setSize(QSize(504, 360));
    QPainter painter(&svg);
    draw_plot(painter, figure, QRectF(0, 0, 504, 360), 1.0);
    painter.end();
    benchmark::DoNotOptimize(bytes.size());
  }
}
BENCHMARK(BM_DrawMa50kAsSvg)->Unit(benchmark::kMillisecond);

}  // namespace
