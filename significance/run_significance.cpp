#include "significance/run_significance.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/read_expression_data.h"
#include "estimator/engine_defaults.h"
#include "estimator/model_file.h"
#include "model/gene_mean_nll.h"
#include "model/gene_workers.h"
#include "model/replicate_means.h"
#include "numeric/bracket_minimum.h"
#include "numeric/brent.h"
#include "numeric/frprmn.h"
#include "numeric/numeric_fatal.h"
#include "numeric/thread_pool.h"
#include "run/atomic_output_file.h"
#include "run/diagnostic_file.h"
#include "run/file_naming.h"
#include "run/file_ptr.h"
#include "run/file_snapshot.h"
#include "run/status_reporter.h"
#include "run/unexpected_failure.h"
#include "significance/significance_output.h"
#include "significance/significance_results.h"

namespace {

constexpr float kLinminTol = static_cast<float>(kFinalTolerance);
constexpr double kFtol = kFinalTolerance;
// With the trace on, genes are fitted in batches of this many and each batch's trace written in
// gene order, so the trace text held in memory stays small however many genes there are.
constexpr int kTracedBatch = 4096;

struct CommonMeanFit {
  double nll_common;  // minimum of the common-mean negative log-likelihood
  double mu;          // where it lies, made non-negative
};

struct FreeMeansFit {
  double nll_free;  // minimum of the two-mean negative log-likelihood
  double mu[3];     // one-based: mu[1] channel X, mu[2] channel Y, non-negative
};

// The fits of one gene on one thread: the thread's own workspace and line state, and the gene's
// trace text when the trace is on.
class GeneFit {
 public:
  GeneFit(GeneWorker& worker, std::string* trace) : worker_(worker), trace_(trace) {}

  // The statistic of gene i; leaves the fitted free means in ws.mu_x[i], ws.mu_y[i].
  double fit(FitWorkspace& ws, int i);

 private:
  CommonMeanFit fit_common_mean(double a, double b);
  FreeMeansFit fit_free_means(double start_x, double start_y);
  template <class... Args>
  void trace(const char* pattern, Args... args) {
    if (trace_ == nullptr) return;
    char text[512];
    const int length = std::snprintf(text, sizeof text, pattern, args...);
    if (length < static_cast<int>(sizeof text)) {
      trace_->append(text, length);
    } else {  // long gene names
      std::string long_text(length + 1, '\0');
      std::snprintf(long_text.data(), long_text.size(), pattern, args...);
      trace_->append(long_text.data(), length);
    }
  }

  GeneWorker& worker_;
  std::string* trace_;
};

CommonMeanFit GeneFit::fit_common_mean(double a, double b) {
  worker_.line_search.LINMIN_TOL = kLinminTol;
  auto f = [this](double t) { return common_mean_nll(worker_.ws, t); };
  double c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
  bracket_minimum(a, b, c, fa, fb, fc, f);
  CommonMeanFit fit{};
  fit.nll_common = brent(a, b, c, f, static_cast<double>(worker_.line_search.LINMIN_TOL), fit.mu);
  fit.mu = std::abs(fit.mu);
  return fit;
}

FreeMeansFit GeneFit::fit_free_means(double start_x, double start_y) {
  FreeMeansFit fit{0.0, {0.0, start_x, start_y}};
  trace("mu_vec before minimization %f %f\n", fit.mu[1], fit.mu[2]);
  worker_.line_search.LINMIN_TOL = kLinminTol;
  auto f = [this](double* m) { return gene_mean_nll(worker_.ws, m); };
  auto df = [this](double* m, double* g) { gene_mean_gradient(worker_.ws, m, g); };
  int iterations = 0;
  frprmn(worker_.line_search, fit.mu, 2, kFtol, iterations, fit.nll_free, f, df);
  fit.mu[1] = std::abs(fit.mu[1]);
  fit.mu[2] = std::abs(fit.mu[2]);
  trace("mu_vec after minimization  %f %f\n", fit.mu[1], fit.mu[2]);
  // The trace keeps the system's names of the two minima: numerator (common mean) and
  // denominator (free means).
  trace("denominator %f\n", fit.nll_free);
  return fit;
}

double GeneFit::fit(FitWorkspace& ws, int i) {
  const ExpressionData& data = *ws.data;
  worker_.ws.current_gene = i;
  trace("++++++gene %d (%s,%s)+++++++\n", data.data_line_of_gene[i], data.name_1[i].c_str(),
        data.name_2[i].c_str());

  // Common mean, bracketed between the replicate means.
  const CommonMeanFit common_a = fit_common_mean(ws.mu_x[i], ws.mu_y[i]);
  trace("constrained mu %f, numerator %f", common_a.mu, common_a.nll_common);

  // Two free means, from the replicate means and from the common mean; a tie keeps the first.
  const FreeMeansFit free_a = fit_free_means(ws.mu_x[i], ws.mu_y[i]);
  const FreeMeansFit free_b = fit_free_means(common_a.mu, common_a.mu);
  FreeMeansFit chosen = free_a.nll_free > free_b.nll_free ? free_b : free_a;
  const double nll_free = gene_mean_nll(worker_.ws, chosen.mu);
  ws.mu_x[i] = static_cast<float>(chosen.mu[1]);
  ws.mu_y[i] = static_cast<float>(chosen.mu[2]);

  // Common mean again, bracketed between the fitted means; a tie takes this second fit.
  const CommonMeanFit common_b = fit_common_mean(ws.mu_x[i], ws.mu_y[i]);
  trace("constrained mu %f, numerator %f\n", common_b.mu, common_b.nll_common);
  const CommonMeanFit common = common_b.nll_common <= common_a.nll_common ? common_b : common_a;
  trace("Final constrained mu %f , numerator %f\n", common.mu, common.nll_common);

  // The likelihood-ratio statistic, reported as computed: a strongly changed gene has a large
  // lambda. Only a value below zero, from rounding, is set to 0.
  double lambda = (common.nll_common - nll_free) * 2;
  if (lambda < 0) lambda = 0;
  return lambda;
}

// One DUK run: its trace stream, the data, the fitting state and one statistic per gene.
class SignificanceRun {
 public:
  SignificanceRun(StatusReporter& reporter, std::FILE* debug, int thread_count)
      : reporter_(reporter), debug_(debug), pool_(thread_count) {}
  // ws_ points at data_, so a copy would read the original's data.
  SignificanceRun(const SignificanceRun&) = delete;
  SignificanceRun& operator=(const SignificanceRun&) = delete;

  void fit_all_genes();
  ExpressionData& data() { return data_; }
  FitWorkspace& workspace() { return ws_; }
  const std::vector<double>& lambda_values() const { return lambda_values_; }
  std::vector<double>& lambda_values() { return lambda_values_; }

 private:
  void fit_genes(int begin, int end);

  StatusReporter& reporter_;
  std::FILE* debug_;
  ThreadPool pool_;
  ExpressionData data_;
  FitWorkspace ws_;
  std::vector<GeneWorker> workers_;
  std::vector<std::string> traces_;  // per gene of the batch, with the trace on
  std::vector<double> lambda_values_;
};

void SignificanceRun::fit_all_genes() {
  const int G = data_.gene_count;
  lambda_values_.assign(G, 0.0);
  ws_.data = &data_;
  ws_.mu_x.assign(G, 0.0f);
  ws_.mu_y.assign(G, 0.0f);
  set_replicate_means(ws_);
  prepare_gene_workers(workers_, pool_.thread_count(), ws_, kLinminTol);
  const int batch = debug_ != nullptr ? kTracedBatch : G;
  // A stop ends the fits early; the driver then keeps the previous output.
  for (int begin = 0; begin < G && !reporter_.stop_requested(); begin += batch)
    fit_genes(begin, std::min(G, begin + batch));
}

// Every gene's fit reads only its own replicates and the model and writes only its own means
// and statistic, so the genes of [begin, end) are fitted side by side; the trace of each gene is
// collected apart and written in gene order, also when a fit ends the run.
void SignificanceRun::fit_genes(int begin, int end) {
  if (debug_ != nullptr) traces_.assign(end - begin, std::string());
  // The bracketing reads an EDOM left by earlier work in the first fit only; each later gene
  // starts from the errno 0 that the fit before it leaves.
  const int errno_before = errno;
  int errno_after = errno;
  std::atomic<int> fitted{begin};  // genes scored, for the progress report
  auto fit_gene = [&](int offset, int thread) {
    if (reporter_.stop_requested()) return;  // the output will not be written
    const int i = begin + offset;
    errno = i == 0 ? errno_before : 0;
    GeneFit fit(workers_[thread], debug_ != nullptr ? &traces_[offset] : nullptr);
    lambda_values_[i] = fit.fit(ws_, i);
    reporter_.report_progress({ProgressReport::Engine::kDuk, ++fitted, data_.gene_count});
    if (offset == end - begin - 1) errno_after = errno;
  };
  auto write_traces = [&](int count) {
    for (int offset = 0; offset < count; ++offset)
      std::fwrite(traces_[offset].data(), 1, traces_[offset].size(), debug_);
  };
  try {
    pool_.for_each_index(end - begin, fit_gene);
  } catch (...) {
    if (debug_ != nullptr) write_traces(pool_.failed_index() + 1);
    throw;
  }
  if (debug_ != nullptr) write_traces(end - begin);
  errno = errno_after;
}

void run_duk(StatusReporter& reporter, const std::string& input_file, const std::string& model_file,
             const std::string& output_file, bool duk_verbose, SignificanceResults* results,
             int thread_count) {
  reporter.set_status(kRhoDeltaForcedStatus);
  reporter.set_status(kNonNegativeMusStatus);

  // All three opens are tried, so that every bad name is reported at once.
  // Read once: the output copies the very lines the genes were read from.
  FilePtr input = open_snapshot(input_file);
  if (!input) reporter.report_failure(kDukBadInputFileMessage);
  FilePtr model = open_file(model_file, "r");
  if (!model) reporter.report_failure(kDukBadModelFileMessage);
  // The output replaces the previous file only when it is complete.
  AtomicOutputFile output;
  if (!output.open(output_file)) reporter.report_failure(kDukBadOutputFileMessage);
  if (reporter.stop_requested()) return;

  AtomicOutputFile debug;
  // The trace describes the run as far as it went, also a failed or stopped one.
  const CommitAtScopeEnd commit_debug(reporter, debug, "DUK debug file",
                                      duk_debug_file_name(input_file));
  if (duk_verbose) {
    if (debug.open(duk_debug_file_name(input_file))) {
      std::fputs("Verbose output for DUK\r\n", debug.stream());
      std::fflush(debug.stream());
    } else {
      reporter.append_verbose("Warning: cannot create " + duk_debug_file_name(input_file) + "\r\n");
    }
  }

  SignificanceRun run(reporter, debug.stream(), thread_count);
  // The model is read before the data, so a per-gene section in it has no genes to apply to.
  run.workspace().data = &run.data();
  const std::string model_problem = read_model_file(model.get(), run.workspace());
  model.reset();
  if (!model_problem.empty())
    reporter.report_failure(model_file_message(model_file, model_problem));
  if (reporter.stop_requested()) return;

  reporter.set_status("DUK-Reading data file" + input_file);
  read_expression_data(reporter, input.get(), run.data(), stdout, input_file);
  if (reporter.stop_requested()) return;

  run.fit_all_genes();
  // A stop during the fits keeps the previous output: a table half of whose genes were scored
  // after the user asked to stop is not written.
  if (reporter.stop_requested()) {
    reporter.report_failure(kDukEarlyTerminationMessage);
    return;
  }

  reporter.set_status("updating files...");
  std::vector<GeneShown> shown;
  write_significance_output(input.get(), output.stream(), run.data(), run.workspace(),
                            run.lambda_values(), stdout, &shown);
  if (!output.commit()) {
    reporter.report_failure(output_failure_message("output file", output_file, output.error()));
    return;
  }
  if (results != nullptr) {
    results->model = run.workspace().model;
    results->mu_x = std::move(run.workspace().mu_x);
    results->mu_y = std::move(run.workspace().mu_y);
    results->lambda = std::move(run.lambda_values());
    results->shown = std::move(shown);
    results->data = std::move(run.data());
    results->complete = true;
  }
}

}  // namespace

void run_significance(StatusReporter& reporter, const std::string& input_file,
                      const std::string& model_file, const std::string& output_file,
                      bool duk_verbose, SignificanceResults* results, int thread_count) {
  // A failed or stopped ORLO leaves the flag set: then DUK touches nothing.
  if (reporter.stop_requested()) return;
  try {
    run_duk(reporter, input_file, model_file, output_file, duk_verbose, results, thread_count);
  } catch (const NumericFatal& fatal) {
    reporter.report_numeric_fatal(fatal);
  } catch (...) {
    report_current_exception(reporter);
  }
}
