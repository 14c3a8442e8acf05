SELECT COUNT(DISTINCT a), SUM(b), avg(c), Min(d) FROM t GROUP BY a, t.b HAVING COUNT(*) > 1
