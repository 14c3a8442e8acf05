SELECT "select", `from x`, #a##b# FROM "t""q"
