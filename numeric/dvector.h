#pragma once

// One-based (more generally nl-based) vectors of doubles: dvector(nl, nh) allocates one block
// of nh - nl + 2 doubles and returns a pointer p with p[nl] the block's second double and p[nh]
// its last; p[nl - 1] is a spare that no routine uses. Elements are not initialised. nl is 0 or
// 1 (a larger lower bound would need a pointer before the block). An exhausted allocation ends
// the run through numeric_fatal("allocation failure in dvector()").
double* dvector(int nl, int nh);

// Frees a block made by dvector with the same nl; nh is not used.
void release_dvector(double* v, int nl, int nh);
