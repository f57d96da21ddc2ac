/*
 * Allocates uninitialised double arrays indexed from nl to nh, keeping one spare element in front.
 */
#include "numeric/dvector.h"

#include <cassert>
#include <new>

#include "numeric/numeric_fatal.h"

// For nl = 1 and nh = 3 it allocates four doubles and v[1] is block[1].
double* dvector(int nl, int nh) {
  assert(nl <= 1 && nh >= nl - 1);
  double* block = new (std::nothrow) double[static_cast<unsigned long>(nh - nl + 2)];
  if (block == nullptr) numeric_fatal("allocation failure in dvector()");
  return block + (1 - nl);
}

// Needs the nl used at allocation, to recover the block's start.
void release_dvector(double* v, int nl, int /*nh*/) { delete[](v - (1 - nl)); }
