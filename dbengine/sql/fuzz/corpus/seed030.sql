UPDATE t SET a = 1, b = NULL WHERE c = ?
