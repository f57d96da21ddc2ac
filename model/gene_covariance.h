#pragma once

#include "model/fit_workspace.h"

// The covariance matrix of one gene's replicate pairs and its inverse, as the likelihoods form
// them. Each likelihood computes the entries with its own operation order (the digits of the
// fitted results depend on it); this record only carries them.
struct GeneCovariance {
  double var_x = 0, var_y = 0, cov_xy = 0, det = 0;
  double inv_xx = 0, inv_xy = 0, inv_yy = 0;
};

// Leaves the gene just evaluated in the scratch fields, as every likelihood does.
inline void store_covariance(ModelScratch& s, const GeneCovariance& c) {
  s.var_x = c.var_x;
  s.var_y = c.var_y;
  s.cov_xy = c.cov_xy;
  s.det = c.det;
  s.inv_xx = c.inv_xx;
  s.inv_xy = c.inv_xy;
  s.inv_yy = c.inv_yy;
}
