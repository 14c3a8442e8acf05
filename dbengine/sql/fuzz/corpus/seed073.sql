SELECT a FROM t WHERE a = :"a b" OR b = :"" OR c = :"x""y" OR d = ["select"]
