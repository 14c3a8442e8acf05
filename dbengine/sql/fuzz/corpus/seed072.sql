predicate a = 1

