#pragma once

#include <optional>
#include <vector>

#include "import/import_settings.h"
#include "import/intensity.h"

// Within-slide normalisation of one slide's pairs (x[i], y[i]), i = spot, in place.
//
// With M = log2(y/x) and A = (log2 x + log2 y)/2, a curve c(A) is removed from M, half from
// each channel: x * 2^(c/2), y * 2^(-c/2), so that A stays as it was.
//  - median: c is the median M of the slide, one constant;
//  - loess: c is the robust lowess curve of M against A over the whole slide (span kLoessSpan,
//    kLoessRobustnessIterations reweightings, delta 1% of the range of A), the smoother of
//    limma's loessFit without weights;
//  - printtip_loess: the same, one curve per print-tip block (`blocks[i]`).
// Only pairs with both values present (the caller makes non-positive values missing) and not
// `excluded[i]` (flagged) enter a fit. Flagged pairs with both values get the curve at their A by
// linear interpolation between the fitted points (the nearest end beyond them). Pairs with a
// missing value stay as they are. A group of fewer than 1/span pairs is, as in loessFit, fitted
// through every point: its M becomes 0. `none` and `automatic` must have been resolved by the
// caller.
void normalise_slide(std::vector<std::optional<Intensity>>& x,
                     std::vector<std::optional<Intensity>>& y, const std::vector<bool>& excluded,
                     const std::vector<int>& blocks, Normalisation method);
