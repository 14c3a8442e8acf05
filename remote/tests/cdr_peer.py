#!/usr/bin/python3
"""An independent reader and writer of the call-argument encoding, written
from the format tables alone (tags, array element codes, sequence layout).

Usage: cdr_peer.py VALUES.json OURS.bin THEIRS.bin

VALUES.json holds {"ours": [...], "theirs": [...]}, each a list of arguments
{"code": type code, "value": ...}. OURS.bin is the other side's encoding of
"ours": it is read strictly (every tag, element code and count is checked),
compared with the expected values, and written again, which must give the
same bytes. THEIRS.bin receives this script's encoding of "theirs".
Exit status 0 when everything matched; the reasons otherwise on stderr.

Values: numbers for codes 1-15 and 20 (floats exactly representable),
[d1, d2, d3, d4, d5] for a UIK struct (16), a text or null for a string
(17; a single empty string reads as null), the context id for an interface
(19, id travels as enum 19, enum 20, tag 05 + id), and for a sequence (18)
{"of": element type code, "items": [...]} whose items are values of that
code (a nested sequence's items are lists of signed 32-bit values).
"""
import json
import struct
import sys

# type code -> (tag, struct format) of a single tagged value
SCALAR = {
    1: (0x0E, "B"), 2: (0x0D, "b"), 3: (0x09, "B"),
    4: (0x02, "i"), 8: (0x02, "i"), 5: (0x05, "I"), 9: (0x05, "I"),
    6: (0x01, "h"), 7: (0x04, "H"), 10: (0x03, "q"), 11: (0x06, "Q"),
    12: (0x07, "f"), 13: (0x08, "d"), 14: (0x0B, "B"), 15: (0x0C, "H"),
}
# sequence type code -> array element code
ARRAY_CODE = {1: 28, 2: 27, 3: 23, 4: 16, 8: 16, 5: 19, 9: 19, 6: 15, 7: 18,
              10: 17, 11: 20, 12: 21, 13: 22, 14: 25, 15: 26, 17: 24}
# array element code -> struct format of one untagged element
ELEMENT = {15: "h", 16: "i", 17: "q", 18: "H", 19: "I", 20: "Q", 21: "f",
           22: "d", 23: "B", 25: "B", 26: "H", 27: "b", 28: "B"}
UIK_FIELDS = [(0x05, "I"), (0x04, "H"), (0x04, "H"), (0x05, "I"), (0x05, "I")]


class Damaged(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise Damaged("%d bytes wanted at offset %d of %d" % (n, self.pos, len(self.data)))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def tagged(self, tag, fmt):
        got = self.take(1)[0]
        if got != tag:
            raise Damaged("tag %02X where %02X belongs, offset %d" % (got, tag, self.pos - 1))
        return struct.unpack(">" + fmt, self.take(struct.calcsize(fmt)))[0]

    def enum(self, expected):
        value = self.tagged(0x0C, "H")
        if value != expected:
            raise Damaged("enum %d where %d belongs, offset %d" % (value, expected, self.pos - 2))

    def ulong(self):
        return self.tagged(0x05, "I")

    def string(self, single):
        length = self.tagged(0x0A, "H")
        text = self.take(length).decode("utf-8")
        return None if (single and length == 0) else text


def read_sequence(r, of):
    r.enum(of)
    n = r.ulong()
    if of in ARRAY_CODE:
        code = ARRAY_CODE[of]
        r.enum(code)
        if r.ulong() != n:
            raise Damaged("array count differs from the sequence length")
        if code == 24:
            return [r.string(False) for _ in range(n)]
        fmt = ELEMENT[code]
        items = [struct.unpack(">" + fmt, r.take(struct.calcsize(fmt)))[0] for _ in range(n)]
        if of == 14 and any(v not in (0, 1) for v in items):
            raise Damaged("boolean element other than 0 or 1")
        return items
    if r.ulong() != n:
        raise Damaged("second length differs from the first")
    if of == 16:
        return [[r.tagged(t, f) for t, f in UIK_FIELDS] for _ in range(n)]
    if of == 20:
        return [r.ulong() for _ in range(n)]
    if of == 18:
        return [read_sequence(r, 4) for _ in range(n)]
    raise Damaged("no reader for sequences of %d" % of)


def read_value(r, code):
    """A single argument of any type code but 18 (read_all reads sequences)."""
    if code in SCALAR:
        tag, fmt = SCALAR[code]
        value = r.tagged(tag, fmt)
        if code == 14 and value not in (0, 1):
            raise Damaged("boolean other than 0 or 1")
        return value
    if code == 16:
        r.enum(16)
        return [r.tagged(t, f) for t, f in UIK_FIELDS]
    if code == 17:
        return r.string(True)
    if code == 19:
        r.enum(19)
        r.enum(20)
        return r.ulong()
    if code == 20:
        r.enum(20)
        return r.ulong()
    raise Damaged("unknown type code %d" % code)


def read_all(data, args):
    r = Reader(data)
    values = []
    for arg in args:
        code = arg["code"]
        if code == 18:
            r.enum(18)
            values.append({"of": arg["value"]["of"], "items": read_sequence(r, arg["value"]["of"])})
        else:
            values.append(read_value(r, code))
    if r.pos != len(data):
        raise Damaged("%d bytes left over" % (len(data) - r.pos))
    return values


def w_tagged(tag, fmt, value):
    return bytes([tag]) + struct.pack(">" + fmt, value)


def w_enum(value):
    return w_tagged(0x0C, "H", value)


def w_ulong(value):
    return w_tagged(0x05, "I", value)


def w_string(text):
    raw = (text or "").encode("utf-8")
    return w_tagged(0x0A, "H", len(raw)) + raw


def write_sequence(of, items):
    out = w_enum(of) + w_ulong(len(items))
    if of in ARRAY_CODE:
        code = ARRAY_CODE[of]
        out += w_enum(code) + w_ulong(len(items))
        if code == 24:
            return out + b"".join(w_string(t) for t in items)
        fmt = ELEMENT[code]
        if of == 14:
            items = [1 if v else 0 for v in items]
        return out + b"".join(struct.pack(">" + fmt, v) for v in items)
    out += w_ulong(len(items))
    if of == 16:
        return out + b"".join(
            b"".join(w_tagged(t, f, v) for (t, f), v in zip(UIK_FIELDS, uik)) for uik in items)
    if of == 20:
        return out + b"".join(w_ulong(v) for v in items)
    if of == 18:
        return out + b"".join(write_sequence(4, inner) for inner in items)
    raise ValueError("no writer for sequences of %d" % of)


def write_value(code, value):
    if code in SCALAR:
        tag, fmt = SCALAR[code]
        if code == 14:
            value = 1 if value else 0
        return w_tagged(tag, fmt, value)
    if code == 16:
        return w_enum(16) + b"".join(w_tagged(t, f, v) for (t, f), v in zip(UIK_FIELDS, value))
    if code == 17:
        return w_string(value)
    if code == 18:
        return w_enum(18) + write_sequence(value["of"], value["items"])
    if code == 19:
        return w_enum(19) + w_enum(20) + w_ulong(value)
    if code == 20:
        return w_enum(20) + w_ulong(value)
    raise ValueError("unknown type code %d" % code)


def write_all(args):
    return b"".join(write_value(a["code"], a["value"]) for a in args)


def same(a, b, code):
    if code in (12, 13):
        fmt = ">f" if code == 12 else ">d"
        return struct.pack(fmt, a) == struct.pack(fmt, b)
    return a == b


def main():
    spec_path, ours_path, theirs_path = sys.argv[1:4]
    with open(spec_path, encoding="utf-8") as f:
        spec = json.load(f)
    with open(ours_path, "rb") as f:
        ours = f.read()
    failures = []
    try:
        values = read_all(ours, spec["ours"])
        for i, (arg, got) in enumerate(zip(spec["ours"], values)):
            if not same(got, arg["value"], arg["code"]):
                failures.append("argument %d (code %d): read %r, expected %r"
                                % (i, arg["code"], got, arg["value"]))
        again = write_all([{"code": a["code"], "value": v} for a, v in zip(spec["ours"], values)])
        if again != ours:
            failures.append("written again, the bytes differ:\n  ours  %s\n  peer  %s"
                            % (ours.hex(" "), again.hex(" ")))
    except Damaged as e:
        failures.append("unreadable: %s" % e)
    with open(theirs_path, "wb") as f:
        f.write(write_all(spec["theirs"]))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
