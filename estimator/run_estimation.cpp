#include "estimator/run_estimation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/read_expression_data.h"
#include "estimator/evolution_file.h"
#include "estimator/model_file.h"
#include "estimator/newton_fit.h"
#include "estimator/orlo_debug_file.h"
#include "estimator/residual_form.h"
#include "estimator/run_timer.h"
#include "estimator/tolerance_schedule.h"
#include "model/error_model_nll.h"
#include "model/gene_mean_nll.h"
#include "model/gene_summary.h"
#include "model/gene_workers.h"
#include "model/replicate_means.h"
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

namespace {

constexpr int kMinLastIteration = 5;  // convergence counts only once J > 5: at least 7 iterations
constexpr int kEpsilonDeltaCycles = 10;
constexpr ErrorModel kBuiltInModel = {0.0, 0.3, 0.3, 0.9, 60.0, 60.0};

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string format(const char* pattern, int value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// One ORLO run: the files it holds open, the data, the fitting state and the working vectors.
class EstimationRun {
 public:
  EstimationRun(StatusReporter& reporter, const EstimationRequest& request, EstimatorMemory& memory)
      : reporter_(reporter), request_(request), memory_(memory), pool_(request.thread_count) {}
  // ws_ points at data_ and pool_, so a copy would fit through the original's members.
  EstimationRun(const EstimationRun&) = delete;
  EstimationRun& operator=(const EstimationRun&) = delete;

  void execute();

 private:
  enum class Outcome { close, skip_closing };

  Outcome set_up_and_fit();
  bool open_files();
  void set_initial_means();
  void master_iteration(int J);
  void fit_gene_means(double ftol);
  Outcome fit_by_newton();
  void finish(bool at_cap, const std::string& completed);
  void close();

  double objective(const double* v) { return error_model_nll(ws_, v); }
  void minimize_parameters(double ftol, int& iterations, double& value,
                           void (*gradient)(FitWorkspace&, const double*, double*));

  StatusReporter& reporter_;
  const EstimationRequest& request_;
  EstimatorMemory& memory_;
  RunTimer timer_;

  FilePtr data_file_;
  FilePtr initial_file_;
  AtomicOutputFile model_file_;
  AtomicOutputFile evolution_file_;
  AtomicOutputFile debug_file_;
  EvolutionFile evolution_;
  OrloDebugFile debug_;

  ExpressionData data_;
  ThreadPool pool_;
  FitWorkspace ws_;
  LineSearchState line_search_;
  std::vector<GeneWorker> gene_workers_;  // one per thread of the pool, for the mean phase
  double beta_[6] = {};
  double beta_previous_[6] = {};
};

void EstimationRun::execute() {
  Outcome outcome = Outcome::close;
  try {
    outcome = set_up_and_fit();
  } catch (const NumericFatal& fatal) {
    // A numerical dead end ends this run like any failure: the files close, the old model stays
    // in place, and the log with the message is shown.
    reporter_.report_numeric_fatal(fatal);
  } catch (...) {
    // Anything else (no memory for a huge file, for one) ends the run the same way.
    report_current_exception(reporter_);
  }
  if (outcome == Outcome::close) close();
}

bool EstimationRun::open_files() {
  const EstimationRequest& r = request_;
  if (!r.data_path || !r.model_path || (r.use_initial_parameters && !r.initial_parameters_file)) {
    reporter_.report_failure(kCommandLineErrorMessage);
    return false;
  }
  data_file_ = open_snapshot(*r.data_path);
  if (!data_file_) {
    reporter_.report_failure(kInputFileNullMessage);
    return false;
  }
  if (r.use_initial_parameters) {
    initial_file_ = open_file(*r.initial_parameters_file, "r");
    if (!initial_file_) {
      reporter_.report_failure(kInputModelFileNullMessage);
      return false;
    }
  }
  // The model goes to a temporary file that replaces the old model only when complete, so a
  // failed or aborted run keeps the previous model, and an initial-parameters file that is also
  // the model path is still there to be read.
  if (!model_file_.open(*r.model_path)) {
    reporter_.report_failure(kOutputModelFileNullMessage);
    return false;
  }
  if (r.write_evolution) {
    if (!evolution_file_.open(evolution_file_name(*r.data_path))) {
      reporter_.append_verbose("Warning: cannot create " + evolution_file_name(*r.data_path) +
                               "\r\n");
    }
    evolution_ = EvolutionFile(evolution_file_.stream());
    evolution_.write_header();
    if (reporter_.stop_requested()) return false;
  }
  if (r.orlo_verbose) {
    if (!debug_file_.open(orlo_debug_file_name(*r.data_path))) {
      reporter_.report_failure(kDebugFileOpenMessage);
      return false;
    }
    debug_ = OrloDebugFile(debug_file_.stream());
    debug_.write_title();
  }
  return true;
}

EstimationRun::Outcome EstimationRun::set_up_and_fit() {
  reporter_.set_status("Beginning ORLO...\r\n");
  if (request_.use_tolerance) memory_.convergence_threshold = request_.tolerance;
  reporter_.set_status(kRhoDeltaForcedStatus);
  reporter_.set_status(kNonNegativeMusStatus);
  timer_.start();

  if (!open_files()) return Outcome::close;

  reporter_.set_status("Reading expression data from " + *request_.data_path);
  read_expression_data(reporter_, data_file_.get(), data_, stdout, *request_.data_path);
  if (reporter_.stop_requested()) return Outcome::close;
  // With no genes there is nothing to fit and no model worth writing.
  if (data_.gene_count == 0) {
    reporter_.report_failure(kNoGenesMessage);
    return Outcome::close;
  }

  // With one pair per gene the two fitted means meet every pair exactly and the likelihood grows
  // without bound as the deviations shrink: the fit runs, but its parameters mean nothing.
  if (std::none_of(data_.replicate_count.begin(), data_.replicate_count.end(),
                   [](int n) { return n >= 2; })) {
    reporter_.append_verbose(kSingleReplicateWarning);
  }

  ws_.data = &data_;
  ws_.pool = &pool_;
  ws_.mu_x.assign(data_.gene_count, 0.0f);
  ws_.mu_y.assign(data_.gene_count, 0.0f);
  ws_.model = ErrorModel{};
  if (request_.use_initial_parameters) {
    reporter_.set_status("Reading input model (initial guess) file " +
                         *request_.initial_parameters_file);
    if (const std::string problem = read_model_file(initial_file_.get(), ws_); !problem.empty()) {
      reporter_.report_failure(model_file_message(*request_.initial_parameters_file, problem));
      return Outcome::close;
    }
    // A stop noticed here ends the run without the closing report.
    if (reporter_.stop_requested()) return Outcome::skip_closing;
  } else {
    ws_.model = kBuiltInModel;
  }
  set_initial_means();
  std::copy(ws_.model.begin(), ws_.model.end(), beta_);

  evolution_.begin_row(0, beta_);
  if (!request_.orlo_verbose) reporter_.set_status("Iterations in progress...");
  if (request_.method == FitMethod::newton) return fit_by_newton();

  int J = 0;
  bool converged = false;
  while (J < kMaxMasterIterations) {
    if (reporter_.stop_requested()) {
      reporter_.report_failure(kEarlyTerminationMessage);
      return Outcome::close;
    }
    reporter_.set_status(format("ORLO Iteration number %d...", J));
    reporter_.step_progress();
    debug_.begin_master_iteration(J);
    std::copy(beta_, beta_ + 6, beta_previous_);
    // Evaluated on raw values, like the objective it is compared with after the iteration.
    const double starting_objective = objective(beta_);
    master_iteration(J);

    double change = std::abs(objective(beta_) - starting_objective);
    for (int k = 1; k <= 5; ++k) change = std::max(change, std::abs(beta_[k] - beta_previous_[k]));
    reporter_.report_progress({ProgressReport::Engine::kOrlo, J + 1, kMaxMasterIterations, change,
                               memory_.convergence_threshold, kMinLastIteration + 2});
    if (change < memory_.convergence_threshold && J > kMinLastIteration) {
      converged = true;
      break;
    }
    ++J;
  }
  const int iterations_done = converged ? J + 1 : kMaxMasterIterations;
  finish(!converged, format("Optimization completed in %d", iterations_done) + " iterations.\r\n");
  return Outcome::close;
}

EstimationRun::Outcome EstimationRun::fit_by_newton() {
  reporter_.append_verbose(kNewtonMethodMessage);
  const std::vector<GeneSummary> genes = summarise_genes(data_);
  // The fit's blocks of genes are shared out over the run's threads.
  auto on_threads = [this](int count, FunctionRef<void(int)> body) {
    pool_.for_each_index(count, [&body](int i, int) { body(i); });
  };
  NewtonFit fit(genes, ws_.model, ws_.mu_x, ws_.mu_y, on_threads);
  if (!std::isfinite(fit.objective())) {
    reporter_.report_failure(kNewtonInfeasibleMessage);
    return Outcome::close;
  }
  bool converged = false;
  for (int J = 0; J < kMaxNewtonIterations; ++J) {
    if (reporter_.stop_requested()) {
      reporter_.report_failure(kEarlyTerminationMessage);
      return Outcome::close;
    }
    reporter_.set_status(format("ORLO Newton iteration number %d...", J));
    reporter_.step_progress();
    const double row_objective = fit.objective();
    debug_.newton_iteration(J, beta_, row_objective);
    const bool moved = fit.iterate();
    reporter_.report_progress({ProgressReport::Engine::kOrlo, J + 1, kMaxNewtonIterations});
    if (!moved) {
      converged = true;  // the row begun last is the final one
      break;
    }
    evolution_.end_row(row_objective);
    const ErrorModel model = fit.model();
    std::copy(model.begin(), model.end(), beta_);
    evolution_.begin_row(J + 1, beta_);
  }
  const ErrorModel model = fit.model();
  std::copy(model.begin(), model.end(), beta_);
  ws_.model = model;
  for (int i = 0; i < data_.gene_count; ++i) {
    ws_.mu_x[i] = static_cast<float>(fit.mu_x()[i]);
    ws_.mu_y[i] = static_cast<float>(fit.mu_y()[i]);
  }
  finish(!converged, format("Optimization (Newton method) completed in %d", fit.iterations()) +
                         " iterations.\r\n");
  return Outcome::close;
}

void EstimationRun::set_initial_means() {
  const int last = data_.gene_count - 1;
  // Means from an initial-parameters file are kept; otherwise start from the replicate averages.
  if (ws_.mu_x[0] != 0.0f || ws_.mu_y[0] != 0.0f || ws_.mu_x[last] != 0.0f ||
      ws_.mu_y[last] != 0.0f) {
    return;
  }
  set_replicate_means(ws_);
}

void EstimationRun::minimize_parameters(double ftol, int& iterations, double& value,
                                        void (*gradient)(FitWorkspace&, const double*, double*)) {
  auto f = [this](double* v) { return error_model_nll(ws_, v); };
  auto df = [this, gradient](double* v, double* g) { gradient(ws_, v, g); };
  frprmn(line_search_, beta_, 5, ftol, iterations, value, f, df);
}

void EstimationRun::master_iteration(int J) {
  const double tolerance = scheduled_tolerance(J);
  line_search_.LINMIN_TOL = static_cast<float>(tolerance);
  const double FTOL = tolerance;
  debug_.tolerances(line_search_.LINMIN_TOL, FTOL);

  to_residual_form(ws_);
  if (evolution_.enabled() || debug_.enabled()) {
    const double residual_objective = objective(beta_);
    evolution_.end_row(residual_objective);
    debug_.starting_objective(J, residual_objective);
  }

  int iterations = 0;
  double value = 0.0;
  for (int k = 0; k < kEpsilonDeltaCycles; ++k) {
    debug_.begin_epsilon(k);
    minimize_parameters(FTOL, iterations, value, gradient_eps);
    debug_.end_epsilon(iterations, beta_, value);
    debug_.begin_delta(k);
    minimize_parameters(FTOL, iterations, value, gradient_del);
    debug_.end_delta(iterations, beta_, value);
    std::copy(beta_ + 1, beta_ + 6, ws_.model.begin() + 1);
  }

  debug_.begin_epsilon_delta();
  line_search_.LINMIN_TOL = static_cast<float>(kFinalTolerance);
  minimize_parameters(kFinalTolerance, iterations, value, gradient_eps_del);
  debug_.end_epsilon_delta(iterations, beta_, value);
  std::copy(beta_ + 1, beta_ + 6, ws_.model.begin() + 1);

  debug_.begin_mu_optimization();
  to_raw_form(ws_);
  fit_gene_means(FTOL);

  // Only the products sigma_eps_x * rho_eps and sigma_eps_y * rho_eps enter the likelihood, so
  // the standard deviations are made non-negative with rho_eps following their sign.
  if (beta_[kSigmaEpsX] < 0) {
    beta_[kSigmaEpsX] = -beta_[kSigmaEpsX];
    beta_[kRhoEps] = -beta_[kRhoEps];
  }
  if (beta_[kSigmaEpsY] < 0) {
    beta_[kSigmaEpsY] = -beta_[kSigmaEpsY];
    beta_[kRhoEps] = -beta_[kRhoEps];
  }
  // The additive deviations enter only as squares; kept non-negative so that every model file
  // ORLO writes is one that the model reader accepts.
  beta_[kSigmaDelX] = std::abs(beta_[kSigmaDelX]);
  beta_[kSigmaDelY] = std::abs(beta_[kSigmaDelY]);
  evolution_.begin_row(J + 1, beta_);
  debug_.beta_after_iteration(J, beta_);
}

void EstimationRun::fit_gene_means(double ftol) {
  // Each gene's fit reads only that gene's replicates and the model and writes only that gene's
  // means, so the genes are fitted side by side, each thread with its own workspace and line
  // state, and the result is what a loop in data-file order gives.
  prepare_gene_workers(gene_workers_, pool_.thread_count(), ws_, line_search_.LINMIN_TOL);
  // The bracketing reads an EDOM left by earlier work (the error-parameter phases) in its first
  // fit only; each later gene starts from the errno 0 that the fit before it leaves.
  const int errno_before = errno;
  int errno_after = errno;
  const int G = data_.gene_count;
  auto fit_gene = [&](int i, int thread) {
    GeneWorker& worker = gene_workers_[thread];
    auto f = [&worker](double* m) { return gene_mean_nll(worker.ws, m); };
    auto df = [&worker](double* m, double* g) { gene_mean_gradient(worker.ws, m, g); };
    errno = i == 0 ? errno_before : 0;
    double gene_means[3] = {0.0, ws_.mu_x[i], ws_.mu_y[i]};
    worker.ws.current_gene = i;
    int iterations = 0;
    double value = 0.0;
    frprmn(worker.line_search, gene_means, 2, ftol, iterations, value, f, df);
    ws_.mu_x[i] = static_cast<float>(std::abs(gene_means[1]));
    ws_.mu_y[i] = static_cast<float>(std::abs(gene_means[2]));
    if (i == G - 1) errno_after = errno;
  };
  try {
    pool_.for_each_index(G, fit_gene);
  } catch (...) {
    // The trace names the genes up to the one whose fit ended the run, as a loop would.
    for (int i = 0; i <= pool_.failed_index(); ++i) debug_.begin_gene(data_.data_line_of_gene[i]);
    throw;
  }
  for (int i = 0; i < G; ++i) debug_.begin_gene(data_.data_line_of_gene[i]);
  errno = errno_after;
}

void EstimationRun::finish(bool at_cap, const std::string& completed) {
  to_residual_form(ws_);
  reporter_.set_status(completed);
  reporter_.append_verbose(completed);
  if (at_cap) {
    reporter_.set_status("Warning: This is the maximum of number of allowed iterations\n");
  }
  const double final_objective = error_model_nll(ws_, ws_.model.data());
  const std::string final_text = format("Final objective value %f", final_objective) + "\r\n";
  reporter_.set_status(final_text);
  reporter_.append_verbose(final_text);
  evolution_.end_last_row(final_objective);

  write_model_file(model_file_.stream(), beta_);
  if (!model_file_.commit()) {
    reporter_.report_failure(
        output_failure_message("model file", *request_.model_path, model_file_.error()));
  }
}

void EstimationRun::close() {
  data_file_.reset();
  model_file_.abandon();
  initial_file_.reset();
  // The diagnostic files describe the run as far as it went, also a failed or stopped one.
  const std::string data_path = request_.data_path.value_or("");
  commit_diagnostic_file(reporter_, evolution_file_, "evolution file",
                         evolution_file_name(data_path));
  commit_diagnostic_file(reporter_, debug_file_, "ORLO debug file",
                         orlo_debug_file_name(data_path));
  reporter_.append_verbose(format("Total elapsed time was : %.1f", timer_.lap()) + "\r\n");
  reporter_.show_verbose();
}

}  // namespace

void run_estimation(StatusReporter& reporter, const EstimationRequest& request,
                    EstimatorMemory& memory) {
  EstimationRun run(reporter, request, memory);
  run.execute();
}
