SELECT a FROM t -- note
