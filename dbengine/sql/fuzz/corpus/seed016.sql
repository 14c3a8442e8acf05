SELECT a FROM t WHERE a NOT IN (1, 'x', ?, :p, TRUE)
