#pragma once

// The texts of "orlo-duk --help" and of each command's --help, written to answer what a user
// asks first: what the engines do, which files appear where, what the output columns mean and
// what the exit status says.

inline constexpr const char* kProgramDescription =
    "orlo-duk: error-model fitting (ORLO) and per-gene significance (DUK) for two-colour\n"
    "gene-expression arrays.";

inline constexpr const char* kProgramFooter = R"(
THE ENGINES
  ORLO fits one error model to all genes at once by maximum likelihood. Each replicate pair
  (x, y) of a gene with true means mu_x, mu_y is taken as bivariate normal around them with
    var_x  = mu_x^2 sigma_eps_x^2 + sigma_del_x^2
    var_y  = mu_y^2 sigma_eps_y^2 + sigma_del_y^2
    cov_xy = sigma_eps_x sigma_eps_y rho_eps mu_x mu_y        (rho_del is held at zero)
  where "eps" is an error proportional to the intensity and "del" an additive error. It
  alternates, for at most 250 iterations, between fitting the five parameters and fitting every
  gene's two means, and writes the five parameters to the model file.
  DUK reads the data and a model file and tests, gene by gene, whether X and Y share one mean:
  it fits the two means freely and under mu_X = mu_Y and forms the likelihood-ratio statistic
  lambda = 2 x (constrained - free minimum of the negative log-likelihood). Read as chi-square
  with one degree of freedom, lambda gives far too many small p-values (the means are fitted
  with the model); the results table's P.Value and adj.P.Val are calibrated instead (see
  orlo-duk run --help).

COMMANDS
  orlo-duk run DATA            both engines on your data (see orlo-duk run --help)
  orlo-duk simulate OUT        a data file drawn from the error model, with its truth
  orlo-duk demo [DIR]          simulate a small experiment, run both engines, show the top genes

FILES (for DATA = /d/run1.txt)
  /d/run1.mod                model file, written by ORLO and read by DUK (-m to choose)
  /d/run1.sig                DUK output (-o to choose)
  /d/run1.tsv                results table: the output's base + .tsv (--table to choose)
  A proposed name equal to DATA gets "file2" appended: DATA x.mod gives the model x.modfile2.
  /d/run1.txt.evolution      with --evolution: the parameters at every iteration
  /d/run1.txt.ORLOdebug      with --orlo-verbose: ORLO's trace
  INPUT.DUKdebug             with --duk-verbose: DUK's trace, INPUT being DATA or --alternative

OUTPUT COLUMNS
  DUK writes its input again, line for line, and appends to each gene's line
    mu_X  mu_Y   the fitted means of X and Y
    lambda       the likelihood-ratio statistic: the larger, the stronger the evidence that
                 X and Y differ
    muRATIO      log10(mu_X / mu_Y), pulled towards 0 when a mean lies near the additive noise
    T            "T" when muRATIO was pulled, "-" when not
  A line that gave no gene (no usable replicate pair) ends with " - " instead.

RESULTS TABLE (BASE.tsv beside the output; --table FILE, --no-table)
  Tab-separated, one header line, one row per gene in file order, "NA" where a value does not
  exist; read it into R with read.delim("BASE.tsv"). A name holding a double quote is written
  in double quotes with the quote doubled. Columns:
    ID Name      the gene's two names
    line         the gene's line in the data file (the header is line 1)
    n            replicate pairs used
    mu_X mu_Y    the fitted means, as in the output
    AveExpr      log2 sqrt(mu_X mu_Y)
    logFC        log2(mu_X / mu_Y), not tempered
    lambda       as in the output
    P.Value      the gene's p-value (--p-values: see orlo-duk run --help)
    adj.P.Val    Benjamini-Hochberg adjusted p-value (false discovery rate) over all genes
    muRATIO      as in the output
    tempered     TRUE when muRATIO was pulled towards 0
  The log ends with the number of genes at adj.P.Val <= 0.05 and the p-value method.

DATA FILE
  A text table: a header line, then one line per gene with two names (an ID and a name) and the
  intensities in the columns that the header calls X0 Y0 X1 Y1 ... (up to X99 Y99). Optional
  columns F0 F1 ... exclude a pair when its flag contains "X"; an optional column N gives the
  number of pairs to use. "-" marks a missing value; lines starting with "#" and blank lines
  are skipped. A line "#dye-of-X:" right after the header, with one token Cy3 or Cy5 per pair,
  gives the dye of X in each pair (Y has the other); the exchange p-values need it. Give raw intensities: nothing is logged, subtracted or normalised.

CONSOLE
  Progress and status go to standard error (with a bar on a terminal), a few engine
  diagnostics to standard output. Ctrl-C (or SIGTERM) stops ORLO at its next iteration and
  keeps the previous model and output files; a second Ctrl-C quits at once.

EXIT STATUS
  0  the run finished without failure
  1  a failure was reported (unreadable file, bad header, ...) or a numerical dead end ended it
  2  usage error: unknown flag, missing argument, bad value; nothing was run
)";

inline constexpr const char* kRunDescription =
    "Fit the error model on DATA (ORLO) and score every gene (DUK)";

inline constexpr const char* kRunFooter = R"(
Without -m and -o the model is DATA's name with its extension replaced by ".mod" and the
output the same with ".sig"; a name equal to DATA gets "file2" appended (DATA x.mod gives
x.modfile2). The files are written whole at the end, so a failed run leaves earlier ones intact.

  orlo-duk run /d/run1.txt                writes /d/run1.mod, /d/run1.sig and /d/run1.tsv
  orlo-duk run /d/run1.txt --no-orlo      scores with an existing /d/run1.mod
  orlo-duk run /d/run1.txt --evolution    also writes /d/run1.txt.evolution

The output repeats DUK's input and appends mu_X mu_Y lambda muRATIO T to every gene's line
(see orlo-duk --help). The results table (--table, --no-table) has one row per gene with a
p-value and a Benjamini-Hochberg adjusted p-value; the log ends with the number of genes at
adj.P.Val <= 0.05 and the method used. --p-values chooses how the p-values are made:
  auto       (the default) exchange where the data allow it with at least 6 exchanges (the
             dye line, an even number of pairs of each dye: 8 pairs in dye swaps give 18),
             else moderated
  moderated  each pair's X and Y are put on the model's variance-stabilising scale,
             asinh(v sigma_eps / sigma_del), and differenced; the mean difference is tested
             with a moderated t: the gene's variance (relative to what the model expects at
             its intensity) is shrunk towards a prior fitted across all genes (empirical
             Bayes). Works for any number of pairs and is calibrated on data that follow the
             model and on data with gene-specific variances; with heavy-tailed errors it is
             conservative
  exchange   the moderated t calibrated on its own values after balanced exchanges of X and Y
             (swapping the channels in half of the pairs of each dye, which cancels true
             changes and dye biases but keeps the noise): right also for heavy-tailed errors.
             Needs the "#dye-of-X:" line after the header, at least 4 pairs and an even
             number of pairs of each dye; with 4 pairs (2 exchanges) it is conservative
  chisq      lambda read as chi-square with 1 degree of freedom: far too many small p-values
             (the means are fitted with the model), kept for comparison
Exit status: 0 success, 1 failure reported, 2 usage error.
)";

inline constexpr const char* kSimulateDescription =
    "Write a data file drawn from the error model, and its truth";

inline constexpr const char* kSimulateFooter = R"(
Every gene gets a true X mean, log-uniform between 30 and 30000. Y has the same mean except in
the --de-fraction of genes, whose Y mean is the X mean times 2^f with |f| uniform between 1
and 3 and a random sign. Replicate pairs follow the model that ORLO fits:
  x = mu_x + mu_x sigma_eps_x z1 + sigma_del_x z3
  y = mu_y + mu_y sigma_eps_y (rho_eps z1 + sqrt(1 - rho_eps^2) z2) + sigma_del_y z4
with z1..z4 independent standard normals. OUT holds "ID Name X0 Y0 ..." and one line per gene;
OUT.truth.tsv holds, tab-separated, ID, Name, mu_x, mu_y, changed (1 or 0) and log2_fold.
The same seed gives the same bytes on every machine.

Data off the model, to test how robust an analysis is (--family):
  model          the model above (the default)
  log-variance   every gene gets its own variance on the log scale: sigma^2 = s0^2 d0 / chi2(d0)
                 (scaled inverse chi-square, --d0 D default 4, --s0 S default 0.3 in log2
                 units), then log2 x = log2 mu_x + e1, log2 y = log2 mu_y + e2, e1 and e2
                 independent normal with variance sigma^2; mu_x, mu_y are the medians
  t              the model with z1..z4 drawn from Student t with --t-df DF degrees of freedom
                 (default 4), scaled to unit variance when DF > 2: heavy-tailed errors
--dye-swaps writes the line "#dye-of-X:" after the header, Cy3 Cy5 Cy3 ... for the pairs (the
simulation has no dye effect, so this dye-swap design is true of any simulated set); it lets
"orlo-duk run --p-values exchange" work on the data.

  orlo-duk simulate a.txt --family t --t-df 4 --replicates 4 --seed 7
  orlo-duk simulate b.txt --family log-variance --d0 4 --s0 0.3 --dye-swaps
)";

inline constexpr const char* kDemoDescription =
    "Run both engines on a small simulated set and show the top genes";

inline constexpr const char* kDemoFooter = R"(
Simulates 1000 genes with 4 replicates (the defaults of simulate otherwise), runs ORLO and DUK,
and shows the ten genes with the largest lambda beside the truth of the simulation.
DIR defaults to ./orlo-duk-demo (./orlo-duk-demo-2 and so on when that exists). It receives
demo.txt (the data), demo.txt.truth.tsv (the truth), demo.mod (ORLO's model) and demo.sig
(DUK's output).
)";
