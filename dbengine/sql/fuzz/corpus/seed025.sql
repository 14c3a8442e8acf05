SELECT a, b, c FROM t ORDER BY a ASC, t.b DESC, 3
