#!/usr/bin/python3
"""Draws the mail library's list icons and receipt marks (16 x 16 PNG files)
into the given folder: an envelope per priority (red high, grey normal, blue
low), closed for unread mails and open for read ones; a check mark and a
dash for a requested or missing return receipt."""
import struct
import sys
import zlib

SIZE = 16
WHITE = (255, 255, 255)


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw))
                + chunk(b"IEND", b""))


def canvas():
    return [[WHITE] * SIZE for _ in range(SIZE)]


def line(px, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0)) or 1
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = colour


def envelope(colour, opened):
    px = canvas()
    top = 6 if opened else 3
    fill = tuple(255 - (255 - c) // 5 for c in colour)
    for y in range(top, 13):
        for x in range(1, 15):
            px[y][x] = fill
    for x0, y0, x1, y1 in ((1, top, 14, top), (1, 12, 14, 12), (1, top, 1, 12), (14, top, 14, 12)):
        line(px, x0, y0, x1, y1, colour)
    if opened:
        line(px, 1, top, 7, 1, colour)
        line(px, 14, top, 8, 1, colour)
        line(px, 1, top, 7, top + 4, colour)
        line(px, 14, top, 8, top + 4, colour)
    else:
        line(px, 1, top, 7, top + 5, colour)
        line(px, 14, top, 8, top + 5, colour)
    return px


def main(folder):
    colours = {"high": (200, 30, 30), "normal": (90, 90, 90), "low": (40, 90, 200)}
    for state, opened in (("unread", False), ("read", True)):
        for prio, colour in colours.items():
            png(f"{folder}/mail_{state}_{prio}.png", envelope(colour, opened))
    check = canvas()
    for (x0, y0, x1, y1) in ((3, 8, 6, 11), (6, 11, 12, 4)):
        for d in (0, 1):
            line(check, x0, y0 + d, x1, y1 + d, (20, 140, 40))
    png(f"{folder}/mail_receipt_yes.png", check)
    dash = canvas()
    for d in (0, 1):
        line(dash, 4, 7 + d, 11, 7 + d, (120, 120, 120))
    png(f"{folder}/mail_receipt_no.png", dash)


if __name__ == "__main__":
    main(sys.argv[1])
