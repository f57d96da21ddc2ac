titles
0.1 0.2 -1.00000 0 0 objective 17.5
gene mu_x mu_y
0 10 11
1 20 21
2 30 31.25
