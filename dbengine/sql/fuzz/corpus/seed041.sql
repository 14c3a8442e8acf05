FETCH c INTO :a, ?, [b]
