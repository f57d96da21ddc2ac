/*
 * Supplies the fixed help strings of the command line: a short description and a long footer for
 * the program itself and for its run, simulate, demo, import and plot commands. Nothing is
 * computed here. The strings are inline constexpr pointers to literals, so the source files that
 * include this header share one variable for each and nobody has to free them. The footers are raw
 * literals, which keep quotes and column layout as typed and open with an empty line. They restate
 * defaults, file names, formulas and exit statuses that the program's code decides, so text and
 * code have to change together.
 */
#pragma once

// The texts of "orlo-duk --help" and of each command's --help, written to answer what a user
// asks first: what the engines do, which files appear where, what the output columns mean and
// what the exit status says.

inline constexpr const char* kProgramDescription =
    "orlo-duk: error-model fitting (ORLO) and per-gene significance (DUK) for two-colour\n"
    "gene-expression arrays.";

// In a raw literal, a closing parenthesis directly followed by a double quote ends the string, so
// the text must not contain that pair. The variance formula in numbers: with sigma_eps_x = 0.2 and
// sigma_del_x = 10, a mean of 1000 gives 40000 + 100, a deviation near 200, while a mean of 10
// gives 4 + 100, near 10.2. The two ratio columns differ in base: mu_X = 400 and mu_Y = 100 give
// logFC = 2 but an untempered muRATIO of log10(4) = 0.602, and AveExpr = log2(200) = 7.64.
inline constexpr const char* kProgramFooter = R"(
THE ENGINES
  ORLO fits one error model to all genes at once by maximum likelihood. Each replicate pair
  (x, y) of a gene with true means mu_x, mu_y is taken as bivariate normal around them with
    var_x  = mu_x^2 sigma_eps_x^2 + sigma_del_x^2
    var_y  = mu_y^2 sigma_eps_y^2 + sigma_del_y^2
    cov_xy = sigma_eps_x sigma_eps_y rho_eps mu_x mu_y        (rho_del is held at zero)
  where "eps" is an error proportional to the intensity and "del" an additive error. It
  alternates, for at most 250 iterations, between fitting the five parameters and fitting every
  gene's two means, and writes the five parameters to the model file. With --method newton it
  maximises the same likelihood by Newton's method instead: every gene's means by a 2 x 2
  Newton iteration, the five parameters by Newton steps on the likelihood with the means
  fitted. It reaches the maximum in about ten iterations, many times faster, and ends there
  even when the additive deviations fit to 0; its parameters can differ from the default
  method's in the fifth decimal, where the default stops short of the maximum.
  DUK reads the data and a model file and tests, gene by gene, whether X and Y share one mean:
  it fits the two means freely and under mu_X = mu_Y and forms the likelihood-ratio statistic
  lambda = 2 x (constrained - free minimum of the negative log-likelihood). Read as chi-square
  with one degree of freedom, lambda gives far too many small p-values (the means are fitted
  with the model); the results table's P.Value and adj.P.Val are calibrated instead (see
  orlo-duk run --help).

COMMANDS
  orlo-duk import TARGETS -o DATA   scanner files to a data file (see orlo-duk import --help)
  orlo-duk run DATA            both engines on your data (see orlo-duk run --help)
  orlo-duk simulate OUT        a data file drawn from the error model, with its truth
  orlo-duk demo [DIR]          simulate a small experiment, run both engines, show the top genes
  orlo-duk plot RESULTS ...    MA, volcano, QQ or error-model fit plot as SVG, PNG or PDF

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
  number of pairs to use. "-" marks a missing value, and so do NA, NaN, #N/A and an empty
  field; lines starting with "#" and blank lines are skipped. A header that holds a tab makes
  the file tab-separated (as spreadsheets save it): fields are split at tabs only, so names may
  hold blanks. Every intensity used must be one finite number with a decimal point ("12.5");
  anything else stops the run with the file, line and column. A line "#dye-of-X:" right after
  the header, with one token Cy3 or Cy5 per pair, gives the dye of X in each pair (Y has the
  other); the exchange p-values need it. Give raw intensities: nothing is logged, subtracted or
  normalised.

CONSOLE
  Progress and status go to standard error (with a bar on a terminal), a few engine
  diagnostics to standard output. Ctrl-C (or SIGTERM, SIGHUP) stops ORLO at its next
  iteration and DUK at its next gene and keeps the previous model and output files; a second
  Ctrl-C quits at once. Before any engine starts, the model file that is read and every file
  that will be written are checked: a bad model or an unwritable output fails at once.

EXIT STATUS
  0  the run finished without failure
  1  a failure was reported (unreadable or malformed file, unwritable output, Ctrl-C, ...) or a
     numerical dead end ended it
  2  usage error: unknown flag, missing argument, bad value; nothing was run
)";

// Has no line end of its own; kRunFooter brings one, because its raw literal begins with the line
// break after the opening parenthesis. The same holds for the other commands' pairs of texts.
inline constexpr const char* kRunDescription =
    "Fit the error model on DATA (ORLO) and score every gene (DUK)";

// The exchange counts follow from choosing half of the pairs of each dye. Eight pairs, four per
// dye, allow 6 x 6 = 36 choices; swapping the complementary half only turns the sign of the
// differences, which leaves 18. Four pairs, two per dye, allow 2 x 2 = 4 and leave 2, fewer than
// the 6 that auto asks for, so auto takes moderated there although exchange can still be
// requested. An odd number of pairs of one dye has no half, hence the condition on even numbers. A
// change to the threshold or the default method must be repeated here.
inline constexpr const char* kRunFooter = R"(
Without -m and -o the model is DATA's name with its extension replaced by ".mod" and the
output the same with ".sig"; a name equal to DATA gets "file2" appended (DATA x.mod gives
x.modfile2). The files are written whole at the end, so a failed run leaves earlier ones intact.

  orlo-duk run /d/run1.txt                writes /d/run1.mod, /d/run1.sig and /d/run1.tsv
  orlo-duk run /d/run1.txt --no-orlo      scores with an existing /d/run1.mod
  orlo-duk run /d/run1.txt --evolution    also writes /d/run1.txt.evolution
  orlo-duk run /d/run1.txt --method newton    fits by Newton's method (fast, to the maximum)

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
             number of pairs of each dye; with 4 pairs (2 exchanges) its null is noisy and,
             where the slides come in batches, conservative
  chisq      lambda read as chi-square with 1 degree of freedom: far too many small p-values
             (the means are fitted with the model), kept for comparison
Exit status: 0 success, 1 failure reported, 2 usage error.
)";

// The truth goes to a second file beside the data, so that the data file stays a plain input for
// run; kSimulateFooter gives its name and columns.
inline constexpr const char* kSimulateDescription =
    "Write a data file drawn from the error model, and its truth";

// With |f| between 1 and 3 the means differ by a factor of 2 to 8, the range that the demo's
// summary prints. A positive f raises Y, whereas the results table's logFC is X over Y, so the two
// have opposite signs. The mix of z1 and z2 keeps unit variance and has correlation rho_eps with
// z1: for rho_eps = 0.6 the weights are 0.6 and 0.8, and 0.36 + 0.64 = 1. Student t has variance
// DF / (DF - 2), so DF = 4 gives 2 and the draws are divided by about 1.414; at DF <= 2 there is
// no finite variance to scale by.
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

// "Small" stands for the gene and replicate counts set in cli/demo.cpp, chosen there so that the
// engines finish in seconds.
inline constexpr const char* kDemoDescription =
    "Run both engines on a small simulated set and show the top genes";

// The counts repeat kDemoGenes, kDemoReplicates and kDemoTopCount, and the file names follow from
// kDemoDataName, all in cli/demo.cpp. The names are built in two ways: the truth file adds its
// ending to the whole data name, giving demo.txt.truth.tsv, while the model, output and table
// replace the extension, giving demo.mod, demo.sig and demo.tsv. A DIR given by the user is used
// even when it already exists; only the default name moves on to a free number.
inline constexpr const char* kDemoFooter = R"(
Simulates 1000 genes with 4 replicates (the defaults of simulate otherwise), runs ORLO and DUK,
and shows the ten genes with the largest lambda beside the truth of the simulation.
DIR defaults to ./orlo-duk-demo (./orlo-duk-demo-2 and so on when that exists). It receives
demo.txt (the data), demo.txt.truth.tsv (the truth), demo.mod (ORLO's model), demo.sig
(DUK's output) and demo.tsv (the results table with p-values).
)";

// The three kinds in brackets are those explained under SOURCES in kImportFooter, so a new scanner
// format belongs in both texts.
inline constexpr const char* kImportDescription =
    "Turn scanner files (SPOT, GenePix, tab tables) into a data file for run";

// The text holds a bare percent sign ("1% of the range"), so it has to be printed as data and not
// passed as a printf format. Splitting the correction between the channels takes c from M and
// leaves the product X Y alone, which is why A does not move: X = 100, Y = 400 and c = 2 give X =
// 200 and Y = 200, so M falls from 2 to 0 while the product stays 40000. A value that is not
// positive has no logarithm, so a pair with a "-" has neither M nor A and cannot be corrected.
inline constexpr const char* kImportFooter = R"(
TARGETS is a tab-separated table with a header and one row per slide, as limma users write it:
a column naming the slide's file ("FileName", "Names" or "File"; relative names are found
beside TARGETS) and the samples on the two dyes ("Cy3" and "Cy5", or "experiment Cy3" and
"experiment Cy5"). Other columns are ignored. Every slide becomes one replicate pair: channel X
is the sample given by --x, channel Y the sample given by --y (by default the other sample on
each slide, which must then be the same on every slide). A slide that lacks either sample
stops the import with its name.

SOURCES (detected from each file's content; the log says which)
  GenePix results  Axon text (.gpr): F635 Median / F532 Median (--foreground mean: the Mean
                   columns), backgrounds B635 Median / B532 Median (or B635 / B532), Flags,
                   Block, Row, Column, ID, Name. 635 nm = Cy5 (red), 532 nm = Cy3 (green).
  SPOT output      (.spot): foreground Rmean / Gmean, background morphR / morphG, grids
                   grid.r / grid.c, positions spot.r / spot.c. R = Cy5, G = Cy3.
  generic table    any other tab table with a header; the columns are named by
                   --red-column (R), --green-column (G), --red-background-column (Rb),
                   --green-background-column (Gb), --id-column (ID), --name-column (Name),
                   --block-column (Block), --flags-column (Flags). Red = Cy5, green = Cy3.
                   A flag is bad when it contains "X" or is a negative number.

SPOT LIST
  ID and Name of every spot come from --gal FILE (a GenePix array list), else from the first
  slide's own ID and Name columns, else from the one .gal file beside TARGETS. Blanks around a
  name are dropped and blanks inside it become "_". All slides must list the same spots in the
  same order (same count, same row and column, same ID and Name where they have them).

BACKGROUND AND FLAGS
  --background subtract (default) takes foreground minus background; none keeps the
  foreground. A value that is not positive (or not a number) is written "-"; the log counts
  them per slide. A negative GenePix flag (bad, absent, not found) marks the pair "X" in its F
  column, so run leaves it out. Subtracted values keep the scanner's decimals exactly.

NORMALISATION (--normalise, or --normalize)
  With M = log2(Y/X) and A = (log2 X + log2 Y)/2 per spot, a curve in A is removed from M,
  half from each channel (X * 2^(c/2), Y * 2^(-c/2)), so A stays as it was.
    none            the values as subtracted
    median          one constant per slide: the median M
    loess           one robust lowess curve per slide
    printtip-loess  one curve per print-tip block and slide (needs blocks: Block or grids)
    auto (default)  printtip-loess where the blocks are known, else loess
  The curve is Cleveland's robust locally weighted regression with span 0.3, one fit and
  three robustness reweightings and a shortcut of 1% of the range of A: limma's loessFit
  (R's lowess(f = 0.3, iter = 3)). Flagged spots take no part in the fit; pairs with a "-"
  are left as they are.

OUTPUT
  DATA holds "ID Name X0 Y0 X1 Y1 ..." (and "F0 F1 ..." when a slide has flags), then the line
  "#dye-of-X:" with the dye of channel X per pair (Cy3 or Cy5), then one line per spot. DATA is
  written whole (temporary file, then renamed) and never over one of the input files.

EXAMPLES
  orlo-duk import examples/swirl/SwirlSample.txt --x "wild type" -o swirl.txt
  orlo-duk run swirl.txt
  orlo-duk import targets.txt --x control --y treated --background none --normalise loess -o d.txt
  orlo-duk import t.txt --x ref --red-column Cy5 --green-column Cy3 --background none -o d.txt

Exit status: 0 success, 1 failure reported (the message names the file or slide), 2 usage error.
)";

// Names the four values of --kind in the order of the KINDS list in kPlotFooter; a new kind needs
// an entry in both.
inline constexpr const char* kPlotDescription =
    "Draw an MA, volcano, QQ or error-model fit plot of a run's results";

// The fit plot needs single replicates, which the results table lacks, so it looks for BASE.sig:
// DUK's output repeats its input lines and so still holds the intensities. Its curves flatten at
// sigma_del for small means and rise in proportion to the mean for large ones: with sigma_eps =
// 0.2 and sigma_del = 20, a mean of 100 gives sqrt(400 + 400) = 28.3. In the volcano plot a
// P.Value of 0.001 is drawn at height 3, and genes with the larger mean in Y lie left of zero,
// since logFC is X over Y. The cut of 0.05 is the one that the log of run counts by.
inline constexpr const char* kPlotFooter = R"(
RESULTS is the results table of a run (BASE.tsv) or DUK's output file (BASE.sig). The plot is
written as SVG, PNG or PDF by the extension of -o, 7 x 5 inches, readable at print size. No
display is needed.

KINDS
  ma        logFC = log2(mu_X/mu_Y) against AveExpr = log2 sqrt(mu_X mu_Y), with a smooth
            trend line; the genes past the cut in colour
  volcano   -log10 P.Value (lambda when RESULTS has no p-values) against logFC; the genes past
            the cut in colour
  qq        lambda against the quantiles of chi-square(1), with the identity line: points above
            it are genes with more evidence than chance gives
  fit       per gene, the replicate standard deviation of X and of Y against the replicate
            mean, log-log, with the model's curves sqrt(mu^2 sigma_eps^2 + sigma_del^2);
            needs the model (--model, else BASE.mod beside RESULTS) and the data (--data, else
            RESULTS itself when it is DUK's output file, which holds them, else BASE.sig beside)

THE CUT
  The genes at adj.P.Val <= 0.05 when RESULTS has adjusted p-values, else the 100 genes with
  the largest lambda; --top N takes the N genes with the largest lambda in either case.
  A gene whose logFC or AveExpr lies far beyond all others (a mean near zero) is drawn just
  inside the edge of the MA or volcano plot, ringed; the legend counts them.

  orlo-duk plot /d/run1.tsv --kind ma -o run1-ma.pdf
  orlo-duk plot /d/run1.tsv --kind fit -o run1-fit.png --dpi 600   # run1.mod, run1.sig beside

Exit status: 0 the plot was written, 1 an input could not be read or the plot not written,
2 usage error.
)";
