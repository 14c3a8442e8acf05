INSERT INTO t VALUES (NULL, 'it''s', 2.5, :p)
