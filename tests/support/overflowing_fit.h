#pragma once

// A model and a data file that pass every input check but whose variances overflow the double
// range while the genes are fitted: the way to drive a run into a numerical dead end through
// ordinary files (DUK meets a determinant that is not positive, ORLO frprmn's iteration cap).
inline constexpr const char* kOverflowingModel =
    "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n3e38 3e38 0.9 1 1\n";
inline constexpr const char* kOverflowingData =
    "ID Name X0 Y0 X1 Y1\ng1 a 3e38 3e38 3e38 2e38\ng2 b 100 120 110 90\n";
