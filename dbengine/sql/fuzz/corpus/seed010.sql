SELECT DISTINCT t.c FROM t, u x WHERE t.a = x.b
