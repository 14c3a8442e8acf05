SELECT a
  FROM t
  WHERE a = 2.5 AND b = .5 AND c = 1E-3 AND d = 1.5e+3
