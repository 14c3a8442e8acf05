SELECT a FROM x.y.z
