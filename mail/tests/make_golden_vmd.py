#!/usr/bin/python3
# Writes the golden local mail files of the mail tests, byte by byte from
# the documented layout (little-endian integers, texts as u16 length + bytes
# in windows-1252), independently of the library that reads them.
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s):
    b = s.encode("cp1252")
    return struct.pack("<H", len(b)) + b


def mail(version, references=True):
    out = bytes([version])
    for s in ["Grüße aus Köln", "Line one\nLine two\n", "reply@example.org",
              "Sender <sender@example.org>", "gestern"]:
        out += text(s)
    out += struct.pack("<BBIi", 2, 1, 20261215, 10300000)
    out += text("<id-1@example.org>")
    if references:
        out += text("<ref-0@example.org>")
    receivers = [("a@example.org", 0), ("b@example.org", 1), ("c@example.org", 2), ("Shown", 3)]
    out += struct.pack("<H", len(receivers))
    for name, role in receivers:
        out += text(name) + bytes([role])
    payload = b"hello, attachment\n"
    out += struct.pack("<H", 2)
    out += text("note;txt") + struct.pack("<I", len(payload)) + payload
    out += text("gone") + struct.pack("<I", 0)
    return out


def main():
    data = os.path.join(HERE, "data")
    os.makedirs(data, exist_ok=True)
    # Read (version byte 3), with preamble: read flag, priority 2, folder 1.
    preamble = b"MAIL" + struct.pack("<I", 0x01000000 | 0x40000 | 1) + text("Grüße aus Köln")
    with open(os.path.join(data, "golden-v2.vmd"), "wb") as f:
        f.write(preamble + mail(3))
    # An unread version-0 stream: no references field.
    with open(os.path.join(data, "golden-v0.vmd"), "wb") as f:
        f.write(mail(0, references=False))


if __name__ == "__main__":
    main()
