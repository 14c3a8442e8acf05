#!/usr/bin/python3
"""An independent reader of user dictionary files (".dic"): prints the
header and one word per line, decoded from UTF-8 (a record that is no UTF-8
is ISO-8859-15, the set of earlier files). Exit status 1 for a
file that does not follow the format."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
(n,) = struct.unpack_from(">H", data, 0)
if n != 6 or data[2:8] != b"WBDKG2":
    sys.exit(1)
language, negative = struct.unpack_from(">HB", data, 8)
print(f"language {language} negative {negative}")
pos = 11
while pos < len(data):
    (n,) = struct.unpack_from(">H", data, pos)
    if n > 64 or pos + 2 + n > len(data):
        sys.exit(1)
    record = data[pos + 2 : pos + 2 + n]
    try:
        print(record.decode("utf-8"))
    except UnicodeDecodeError:
        print(record.decode("iso-8859-15"))
    pos += 2 + n
