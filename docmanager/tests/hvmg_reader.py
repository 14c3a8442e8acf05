#!/usr/bin/python3
"""An independent reader of the document-info cache file ("HVMG").

Prints one JSON object: {"version", "charset", "records": [{field: value}],
"trailing": bytes left after the last whole record}. Written from the file
layout alone: header of 11 bytes, then records of 728 bytes.
"""
import json
import struct
import sys

FIELDS = [  # name, offset, length, kind
    ("name", 0, 32, "text"), ("title", 32, 63, "text"), ("topic", 95, 63, "text"),
    ("size_known", 158, 1, "byte"),
    ("created_date", 159, 3, "date"), ("created_time", 162, 3, "time"),
    ("created_by", 165, 31, "text"),
    ("changed_date", 196, 3, "date"), ("changed_time", 199, 3, "time"),
    ("changed_by", 202, 31, "text"),
    ("printed_date", 233, 3, "date"), ("printed_time", 236, 3, "time"),
    ("printed_by", 239, 31, "text"),
    ("description", 270, 255, "text"), ("keywords", 525, 127, "text"),
    ("info0", 652, 19, "text"), ("info1", 671, 19, "text"),
    ("info2", 690, 19, "text"), ("info3", 709, 19, "text"),
]


def field(rec, offset, length, kind):
    raw = rec[offset:offset + length]
    if kind == "text":
        return raw.rstrip(b" ").decode("utf-8")
    if kind == "byte":
        return raw[0]
    if kind == "date":
        day, month, year = raw
        return 0 if raw == b"\0\0\0" else (year + 1900) * 10000 + month * 100 + day
    hours, minutes, seconds = raw
    return hours * 1000000 + minutes * 10000 + seconds * 100


def main(path):
    data = open(path, "rb").read()
    if data[:5] != b"HVMG\0":
        sys.exit("not a cache file")
    version, charset = struct.unpack(">HI", data[5:11])
    body = data[11:]
    records = []
    for start in range(0, len(body) - len(body) % 728, 728):
        rec = body[start:start + 728]
        records.append({name: field(rec, o, n, k) for name, o, n, k in FIELDS})
    print(json.dumps({"version": version, "charset": charset, "records": records,
                      "trailing": len(body) % 728}))


if __name__ == "__main__":
    main(sys.argv[1])
