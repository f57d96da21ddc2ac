titles
0.1 0.2 2 nan 1e39
