#!/usr/bin/python3
"""Mailbox peer for the UNIX driver tests.

  mbox_peer.py make DIR    writes DIR/mbox: messages made with python3 email
                           (and one by mpack), delivered by formail
  mbox_peer.py dump MBOX   one line per message as python3 mailbox reads it:
                           id, subject, from, to, cc, date, body (hex), tab-separated
"""
import email.utils
import mailbox
import os
import re
import subprocess
import sys
from email.header import decode_header, make_header
from email.message import EmailMessage


def messages(workdir):
    out = []
    m = EmailMessage()
    m["From"] = "Ann Example <ann@example.org>"
    m["To"] = '"Doe, John" <john@example.org>, kim@example.org'
    m["Cc"] = "lee@example.org"
    m["Subject"] = "Plain one"
    m["Date"] = "Tue, 15 Dec 2026 10:30:00 +0100"
    m["Message-ID"] = "<one@example.org>"
    m.set_content("First line\nFrom here on the body quotes a From line\n\nFrom the top\n"
                  "Message-Id: <not-a-header@example.org>\n")
    out.append(m.as_bytes())

    m = EmailMessage()
    m["From"] = "Jörg Müller <joerg@example.org>"
    m["To"] = "ann@example.org"
    m["Subject"] = "Grüße aus Köln, a subject long enough to be folded by the policy of the library"
    m["Date"] = "Wed, 16 Dec 2026 23:59:59 -0500"
    m["Message-Id"] = "<two@example.org>"
    m.set_content("Umlaute: äöü\n", charset="utf-8", cte="8bit")
    out.append(m.as_bytes())

    m = EmailMessage()
    m["From"] = "nobody@example.org"
    m["To"] = "ann@example.org"
    m["Subject"] = "No message id"
    m["Date"] = "Thu, 17 Dec 2026 08:00:00 +0000"
    m.set_content("Nothing to see.\n")
    out.append(m.as_bytes())

    m = EmailMessage()
    m["From"] = "files@example.org"
    m["To"] = "ann@example.org"
    m["Subject"] = "With a file"
    m["Date"] = "Fri, 18 Dec 2026 12:00:00 +0200"
    m["message-id"] = "<four@example.org>"
    m.set_content("See the attachment.\n")
    m.add_attachment(bytes(range(256)) * 4, maintype="application", subtype="octet-stream",
                     filename="blob.bin")
    out.append(m.as_bytes())

    # mpack: a MIME message made by another program.
    src = os.path.join(workdir, "part.txt")
    with open(src, "w") as f:
        f.write("packed by mpack\n" * 20)
    target = os.path.join(workdir, "mpack.eml")
    subprocess.run(["mpack", "-s", "Packed", "-o", target, src], check=True)
    with open(target, "rb") as f:
        raw = f.read()
    out.append(b"From: packer@example.org\nTo: ann@example.org\n"
               b"Date: Sat, 19 Dec 2026 09:15:00 +0100\nMessage-ID: <five@example.org>\n" + raw)
    return out


def make(workdir):
    box = os.path.join(workdir, "mbox")
    with open(box, "wb") as f:
        for raw in messages(workdir):
            # formail makes the "From " line and quotes body "From " lines.
            res = subprocess.run(["formail"], input=raw, stdout=subprocess.PIPE, check=True)
            f.write(res.stdout)
            if not res.stdout.endswith(b"\n\n"):
                f.write(b"\n")
    print(box)


def unfold(value):
    return re.sub(r"\r?\n[ \t]+", " ", value or "").strip()


def decoded(value):
    return str(make_header(decode_header(unfold(value)))) if value else ""


def addresses(value):
    return "|".join(a for _, a in email.utils.getaddresses([unfold(value)])) if value else ""


def dump(path):
    box = mailbox.mbox(path, create=False)
    for key in box.keys():
        msg = box.get_message(key)
        raw = box.get_bytes(key)
        split = raw.find(b"\n\n")
        body = raw[split + 2:] if split >= 0 else b""
        date = ""
        if msg["Date"]:
            d = email.utils.parsedate_to_datetime(unfold(msg["Date"])).astimezone()
            date = d.strftime("%Y%m%d %H%M%S")
        print("\t".join([unfold(msg["Message-ID"]), decoded(msg["Subject"]), decoded(msg["From"]),
                         addresses(msg["To"]), addresses(msg["Cc"]), date, body.hex()]))


if __name__ == "__main__":
    {"make": make, "dump": dump}[sys.argv[1]](sys.argv[2])
