#pragma once

// The defaults and shared texts of the two engines, in one place for the engines and both front
// ends.

// ORLO's master loop runs at most this many iterations; the progress range is the same.
inline constexpr int kMaxMasterIterations = 250;
// ORLO stops when every change of an iteration is below this, unless the run sets its own.
inline constexpr double kDefaultConvergenceThreshold = 0.0005;
// The tolerances of ORLO's first master iteration and of its last, which tighten in between,
// and of every fit that asks for the finest (ORLO's epsilon+delta phase, all of DUK's fits).
inline constexpr double kFirstScheduledTolerance = 1e-6;
inline constexpr double kFinalTolerance = 1e-10;

// The two status lines with which both engines open: the model they fit.
inline constexpr const char* kRhoDeltaForcedStatus = "rho_delta forced to zero, ";
inline constexpr const char* kNonNegativeMusStatus = "non-negative mus only.\n ";
