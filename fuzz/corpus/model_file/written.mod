sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y
  0.30000   0.30000  0.90000   60.00000   60.00000
