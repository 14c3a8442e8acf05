select * from T
