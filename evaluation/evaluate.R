# The calibration evaluation of the results table's p-values: one command, fixed seeds.
#   Rscript evaluation/evaluate.R ORLO_DUK_PROGRAM WORK_FOLDER EXAMPLES_FOLDER
# (./dev evaluate runs it). It simulates data with `orlo-duk simulate`, builds real null sets from
# the swirl slides, runs `orlo-duk run` with every p-value method and prints the table that the
# README shows: null rejection at 0.05 and 0.001, the false discovery proportion and the power at
# adj.P.Val <= 0.05, false calls on the real nulls and the ranks of BMP2 and Dlx3 on swirl.

args <- commandArgs(trailingOnly = TRUE)
program <- normalizePath(args[1])
work <- args[2]
examples <- normalizePath(args[3])
dir.create(work, showWarnings = FALSE, recursive = TRUE)
work <- normalizePath(work)
cores <- max(1L, parallel::detectCores(), na.rm = TRUE)

run_program <- function(arguments) {
  status <- system2(program, arguments, stdout = FALSE, stderr = FALSE)
  if (status != 0) stop("orlo-duk ", paste(arguments, collapse = " "), " failed")
}
in_work <- function(name) file.path(work, name)

# Simulated sets: the error model at 2, 3, 4 and 8 pairs, gene-specific log variances and t(4)
# errors at 2 and 4; 20000 genes, 10 % changed, each with its dye-swap line. The t(4) sets, where
# the methods differ most, are drawn with a second seed too, so that no conclusion rests on one
# draw.
sets <- data.frame(
  name = c("model-n2", "model-n3", "model-n4", "model-n8", "logvar-n2", "logvar-n4", "t4-n2", "t4-n4",
           "t4-n2-b", "t4-n4-b"),
  family = c("model", "model", "model", "model", "log-variance", "log-variance", "t", "t", "t", "t"),
  n = c(2, 3, 4, 8, 2, 4, 2, 4, 2, 4),
  seed = c(1002, 1003, 1004, 1008, 2002, 2004, 3002, 3004, 7002, 7004),
  stringsAsFactors = FALSE)

# Real nulls: the swirl slides with X and Y exchanged on one wild-type-in-Cy5 slide and one
# wild-type-in-Cy3 slide, so that X and Y each hold two wild-type and two swirl channels, two in
# Cy3 and two in Cy5: no gene truly differs between X and Y.
write_swirl <- function(swap, file) {
  d <- read.table(file.path(examples, "swirl", "swirl_bgsub.txt"), header = TRUE,
                  comment.char = "", quote = "", stringsAsFactors = FALSE, colClasses = "character")
  dye <- c("Cy5", "Cy3", "Cy5", "Cy3")  # of X = wild type, slides 1 to 4 (SwirlSample.txt)
  for (j in swap) {
    x <- d[[paste0("X", j - 1)]]
    d[[paste0("X", j - 1)]] <- d[[paste0("Y", j - 1)]]
    d[[paste0("Y", j - 1)]] <- x
    dye[j] <- if (dye[j] == "Cy5") "Cy3" else "Cy5"
  }
  lines <- c(paste(names(d), collapse = " "), paste0("#dye-of-X:\t", paste(dye, collapse = "\t")),
             do.call(paste, c(d, sep = " ")))
  writeLines(lines, file)
}
write_swirl(integer(0), in_work("swirl.txt"))
write_swirl(c(1, 2), in_work("swirl-null-12.txt"))
write_swirl(c(1, 4), in_work("swirl-null-14.txt"))
invisible(file.copy(file.path(examples, "sim", c("simA.txt", "simA.txt.truth.tsv")), work,
                    overwrite = TRUE))

# Data, then ORLO once per data set.
invisible(parallel::mclapply(seq_len(nrow(sets)), function(k) {
  s <- sets[k, ]
  run_program(c("simulate", in_work(paste0(s$name, ".txt")), "--genes", "20000", "--replicates",
                s$n, "--family", s$family, "--seed", s$seed, "--dye-swaps"))
}, mc.cores = cores))
data_sets <- c(sets$name, "simA", "swirl", "swirl-null-12", "swirl-null-14")
invisible(parallel::mclapply(data_sets, function(name) {
  run_program(c("run", in_work(paste0(name, ".txt")), "--no-duk", "-q"))
}, mc.cores = cores))

# DUK and the table with each method.
methods <- c("chisq", "moderated", "exchange", "auto")
jobs <- expand.grid(name = data_sets, method = methods, stringsAsFactors = FALSE)
table_of <- function(name, method) in_work(paste0(name, ".", method, ".tsv"))
log_of <- function(name, method) in_work(paste0(name, ".", method, ".log"))
invisible(parallel::mclapply(seq_len(nrow(jobs)), function(k) {
  name <- jobs$name[k]; method <- jobs$method[k]
  status <- system2(program, c("run", in_work(paste0(name, ".txt")), "--no-orlo",
                               "-m", in_work(paste0(name, ".mod")),
                               "-o", in_work(paste0(name, ".", method, ".sig")),
                               "--table", table_of(name, method), "--p-values", method),
                    stdout = FALSE, stderr = log_of(name, method))
  if (status != 0) stop("DUK on ", name, " with ", method, " failed")
}, mc.cores = cores))

# The method the log names (auto and a fallback of exchange resolve to one).
method_used <- function(name, method) {
  last <- tail(grep("genes at adj.P.Val", readLines(log_of(name, method)), value = TRUE), 1)
  sub(".*p-values: ([a-z]+)\\).*", "\\1", last)
}

figures <- function(name, method, truth) {
  t <- read.delim(table_of(name, method))
  null <- !truth
  called <- t$adj.P.Val <= 0.05
  c(r05 = mean(t$P.Value[null] < 0.05), r001 = mean(t$P.Value[null] < 0.001),
    fdp = if (any(called)) mean(!truth[called]) else 0, power = mean(called[truth]))
}

rows <- list()
for (k in seq_len(nrow(sets))) {
  s <- sets[k, ]
  truth <- read.delim(in_work(paste0(s$name, ".txt.truth.tsv")))$changed == 1
  auto <- method_used(s$name, "auto")
  for (method in c("chisq", "moderated", "exchange")) {
    used <- method_used(s$name, method)
    if (used != method) next  # exchange falls back where the data do not allow it
    f <- figures(s$name, method, truth)
    rows[[length(rows) + 1]] <- data.frame(
      set = s$name, seed = s$seed, method = paste0(method, if (method == auto) " (auto)" else ""),
      null_0.05 = sprintf("%.4f", f["r05"]), null_0.001 = sprintf("%.4f", f["r001"]),
      FDP = sprintf("%.3f", f["fdp"]), power = sprintf("%.3f", f["power"]))
  }
}
simulated <- do.call(rbind, rows)

truth_a <- read.delim(in_work("simA.txt.truth.tsv"))$is_de == 1
rows <- list()
auto_a <- method_used("simA", "auto")
for (method in c("chisq", "moderated")) {
  f <- figures("simA", method, truth_a)
  rows[[length(rows) + 1]] <- data.frame(
    set = "simA (examples/sim)", seed = "-", method = paste0(method, if (method == auto_a) " (auto)" else ""),
    null_0.05 = sprintf("%.4f", f["r05"]), null_0.001 = sprintf("%.4f", f["r001"]),
    FDP = sprintf("%.3f", f["fdp"]), power = sprintf("%.3f", f["power"]))
}
simulated <- rbind(simulated, do.call(rbind, rows))

bmp2_dlx3 <- c(1609, 1611, 3721, 3723)  # spots, the first being 1; every spot is a gene
rows <- list()
auto_swirl <- method_used("swirl", "auto")
for (method in c("chisq", "moderated", "exchange")) {
  calls <- sapply(c("swirl-null-12", "swirl-null-14"), function(name)
    sum(read.delim(table_of(name, method))$adj.P.Val <= 0.05))
  t <- read.delim(table_of("swirl", method))
  ranks <- rank(t$P.Value, ties.method = "max")[bmp2_dlx3]
  rows[[length(rows) + 1]] <- data.frame(
    method = paste0(method, if (method == auto_swirl) " (auto)" else ""),
    null_12 = calls[1], null_14 = calls[2],
    swirl_calls = sum(t$adj.P.Val <= 0.05), bmp2_dlx3_ranks = paste(ranks, collapse = ", "))
}
swirl <- do.call(rbind, rows)

markdown <- function(d) {
  c(paste0("| ", paste(names(d), collapse = " | "), " |"),
    paste0("|", paste(rep("---", ncol(d)), collapse = "|"), "|"),
    apply(d, 1, function(r) paste0("| ", paste(r, collapse = " | "), " |")))
}
report <- c("Simulated data (20000 genes, 10 % changed; targets: null 0.05 in [0.04, 0.06], null 0.001 in",
            "[0.0005, 0.002], FDP <= 0.06; simA power >= 0.65):", "", markdown(simulated), "",
            "Swirl (dye line of the slides): false calls at adj.P.Val <= 0.05 on the two real nulls",
            "(target <= 10), calls on swirl, ranks of the BMP2/Dlx3 spots by P.Value (target: top 10):",
            "", markdown(swirl))
writeLines(report)
writeLines(report, in_work("evaluation.md"))
