# The likelihood's maximum by a direct bound-constrained quasi-Newton fit (R's optim, method
# L-BFGS-B) over all 2G + 5 unknowns with the analytic gradient: an independent reference for
# ORLO's two fitting methods.
#   Rscript bench/lbfgsb_reference.R DATA [sx sy rho dx dy]
# prints "nll <value> iterations <n> params <5 values>". The start defaults to ORLO's built-in
# start (0.3, 0.3, 0.9, 60, 60), the means to the replicate averages clipped at 0. The
# likelihood is ORLO's: bivariate normal pairs, var = mu^2 sigma_eps^2 + sigma_del^2, rho_del = 0,
# 2 pi taken as 6.2831852.
args <- commandArgs(trailingOnly = TRUE)
table <- read.table(args[1], header = TRUE, comment.char = "#", na.strings = "-",
                    colClasses = "character")
x_cols <- grep("^X[0-9]+$", names(table))
y_cols <- grep("^Y[0-9]+$", names(table))
x <- sapply(table[x_cols], as.numeric)
y <- sapply(table[y_cols], as.numeric)
if (is.null(dim(x))) { x <- matrix(x, ncol = 1); y <- matrix(y, ncol = 1) }
# Single-precision values, as the program reads them.
to_single <- function(v) readBin(writeBin(as.vector(v), raw(), size = 4), "double", n = length(v), size = 4)
x[] <- to_single(x); y[] <- to_single(y)
ok <- !is.na(x) & !is.na(y)
n <- rowSums(ok)
keep <- n > 0
x <- x[keep, , drop = FALSE]; y <- y[keep, , drop = FALSE]; ok <- ok[keep, , drop = FALSE]
n <- n[keep]
x[!ok] <- 0; y[!ok] <- 0
mean_x <- rowSums(x) / n; mean_y <- rowSums(y) / n
cx <- (x - mean_x) * ok; cy <- (y - mean_y) * ok
sxx <- rowSums(cx * cx); syy <- rowSums(cy * cy); sxy <- rowSums(cx * cy)
G <- length(n)
log_two_pi <- log(6.2831852)

parts <- function(p) {
  sx <- p[1]; sy <- p[2]; r <- p[3]; dx <- p[4]; dy <- p[5]
  mx <- p[5 + seq_len(G)]; my <- p[5 + G + seq_len(G)]
  vx <- sx^2 * mx^2 + dx^2; vy <- sy^2 * my^2 + dy^2; c <- r * sx * sy * mx * my
  D <- vx * vy - c^2
  a <- mean_x - mx; b <- mean_y - my
  Sx <- sxx + n * a^2; Sy <- syy + n * b^2; Sc <- sxy + n * a * b
  N <- vy * Sx + vx * Sy - 2 * c * Sc
  list(sx = sx, sy = sy, r = r, dx = dx, dy = dy, mx = mx, my = my, vx = vx, vy = vy, c = c,
       D = D, a = a, b = b, Sx = Sx, Sy = Sy, Sc = Sc, N = N)
}
nll <- function(p) {
  q <- parts(p)
  if (any(!(q$D > 0))) return(1e300)
  sum(n * log_two_pi + 0.5 * n * log(q$D) + 0.5 * q$N / q$D)
}
gradient <- function(p) {
  q <- parts(p)
  A <- n / q$D - q$N / q$D^2; B <- 1 / q$D
  g_vx <- 0.5 * (A * q$vy + B * q$Sy); g_vy <- 0.5 * (A * q$vx + B * q$Sx)
  g_c <- -(A * q$c + B * q$Sc); g_s <- 0.5 * B
  with(q, {
    d_mx <- g_vx * 2 * sx^2 * mx + g_c * r * sx * sy * my + g_s * (vy * (-2 * n * a) + 2 * c * n * b)
    d_my <- g_vy * 2 * sy^2 * my + g_c * r * sx * sy * mx + g_s * (vx * (-2 * n * b) + 2 * c * n * a)
    c(sum(g_vx * 2 * sx * mx^2 + g_c * r * sy * mx * my),
      sum(g_vy * 2 * sy * my^2 + g_c * r * sx * mx * my),
      sum(g_c * sx * sy * mx * my),
      sum(g_vx * 2 * dx), sum(g_vy * 2 * dy), d_mx, d_my)
  })
}

start <- if (length(args) >= 6) as.numeric(args[2:6]) else c(0.3, 0.3, 0.9, 60, 60)
p0 <- c(start, pmax(mean_x, 0), pmax(mean_y, 0))
lower <- c(0, 0, -1 + 1e-9, 0, 0, rep(0, 2 * G))
upper <- c(Inf, Inf, 1 - 1e-9, Inf, Inf, rep(Inf, 2 * G))
scale <- c(0.1, 0.1, 0.1, 10, 10, pmax(sqrt(sxx / n), 1), pmax(sqrt(syy / n), 1))
fit <- optim(p0, nll, gradient, method = "L-BFGS-B", lower = lower, upper = upper,
             control = list(maxit = 100000, factr = 10, pgtol = 0, parscale = scale, lmm = 20))
cat(sprintf("nll %.6f iterations %d params %.6f %.6f %.6f %.6f %.6f convergence %d\n", fit$value,
            fit$counts[1], fit$par[1], fit$par[2], fit$par[3], fit$par[4], fit$par[5],
            fit$convergence))
