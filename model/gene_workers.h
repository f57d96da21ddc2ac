#pragma once

#include <vector>

#include "model/fit_workspace.h"
#include "numeric/line_search_state.h"

// The private state of one thread that fits genes on its own: a workspace over the shared data
// set with its own copy of the model, current gene and scratch fields, and its own line-search
// state. The per-gene objectives read nothing else, so threads with one worker each can fit
// different genes at the same time. Aligned so that two workers never share a cache line.
struct alignas(64) GeneWorker {
  FitWorkspace ws;
  LineSearchState line_search;
};

// Points every worker at the data of `ws` with a copy of its model and the line tolerance given;
// makes `count` workers when there are not as many.
inline void prepare_gene_workers(std::vector<GeneWorker>& workers, int count,
                                 const FitWorkspace& ws, float linmin_tol) {
  if (static_cast<int>(workers.size()) != count) workers.resize(count);
  for (GeneWorker& worker : workers) {
    worker.ws.data = ws.data;
    worker.ws.model = ws.model;
    worker.line_search.LINMIN_TOL = linmin_tol;
  }
}
