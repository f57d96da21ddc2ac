#pragma once

// The column names of the results table, in the order the table writes them. The readers find
// columns by these names, so a table with more columns, or with the optional ones left out,
// reads alike.
inline constexpr const char* kColumnId = "ID";
inline constexpr const char* kColumnName = "Name";
inline constexpr const char* kColumnLine = "line";
inline constexpr const char* kColumnPairs = "n";
inline constexpr const char* kColumnMuX = "mu_X";
inline constexpr const char* kColumnMuY = "mu_Y";
inline constexpr const char* kColumnAveExpr = "AveExpr";
inline constexpr const char* kColumnLogFc = "logFC";
inline constexpr const char* kColumnLambda = "lambda";
inline constexpr const char* kColumnPValue = "P.Value";
inline constexpr const char* kColumnAdjPValue = "adj.P.Val";
inline constexpr const char* kColumnMuRatio = "muRATIO";
inline constexpr const char* kColumnTempered = "tempered";

// How a value that does not exist is written, and the two values of `tempered`.
inline constexpr const char* kMissingValueText = "NA";
inline constexpr const char* kTrueText = "TRUE";
inline constexpr const char* kFalseText = "FALSE";
