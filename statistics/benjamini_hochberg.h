#pragma once

#include <vector>

// Benjamini-Hochberg adjusted p-values (the false discovery rate of the list that ends at each
// gene): adj_i = min over the genes j with p_j >= p_i of p_j m / rank_j, capped at 1, where m
// counts the p-values that are not NaN. A NaN stays NaN and takes no rank. Ties share the
// adjusted value of the last of them, as in R's p.adjust(method = "BH").
std::vector<double> benjamini_hochberg(const std::vector<double>& p_values);
