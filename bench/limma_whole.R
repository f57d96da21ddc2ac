# limma's whole process on an ORLO/DUK data file, as a user would run it: read the table, take
# log2(Y / X) of every pair as the M value of that array, lmFit and eBayes, and write the table
# of every gene.  Rscript bench/limma_whole.R DATA OUT
suppressPackageStartupMessages(library(limma))
args <- commandArgs(trailingOnly = TRUE)
table <- read.table(args[1], header = TRUE, comment.char = "#", na.strings = "-")
x <- as.matrix(table[grep("^X[0-9]+$", names(table))])
y <- as.matrix(table[grep("^Y[0-9]+$", names(table))])
x[x <= 0] <- NA
y[y <= 0] <- NA
m <- log2(y / x)
fit <- eBayes(lmFit(m))
top <- topTable(fit, number = Inf, sort.by = "none")
write.table(cbind(table[1:2], top), args[2], sep = "\t", quote = FALSE, row.names = FALSE)
