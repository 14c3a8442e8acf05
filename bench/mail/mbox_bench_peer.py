#!/usr/bin/python3
"""Mailbox peer for mail_bench.

  mbox_bench_peer.py make MBOX N   writes N messages made by python3 email into
                                   MBOX through python3 mailbox; bodies are
                                   paragraphs of a real text, every tenth mail
                                   carries an attachment
  mbox_bench_peer.py read MBOX     lists the mailbox and opens every message
                                   (sender, subject, receivers, date, body);
                                   prints the seconds it took
"""
import email.utils
import mailbox
import sys
import time
from email.header import decode_header, make_header
from email.message import EmailMessage

TEXT = "/usr/share/common-licenses/GPL-3"


def make(path, n):
    with open(TEXT) as f:
        paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
    box = mailbox.mbox(path)
    box.lock()
    for i in range(n):
        m = EmailMessage()
        m["From"] = "Sender %d <sender%d@example.org>" % (i % 97, i % 97)
        m["To"] = '"Doe, John" <john@example.org>, team%d@example.org' % (i % 13)
        if i % 3 == 0:
            m["Cc"] = "archive@example.org"
        m["Subject"] = ("Grüße Nummer %d" if i % 5 == 0 else "Report number %d") % i
        m["Date"] = email.utils.format_datetime(
            email.utils.localtime().replace(microsecond=0)) if i == 0 else \
            "Tue, %d Dec 2026 %02d:%02d:00 +0100" % (1 + i % 28, i % 24, i % 60)
        m["Message-ID"] = "<%d.bench@example.org>" % i
        body = "\n\n".join(paragraphs[(i * 3 + k) % len(paragraphs)] for k in range(3)) + "\n"
        m.set_content(body)
        if i % 10 == 0:
            m.add_attachment(body.encode() * 2, maintype="application",
                             subtype="octet-stream", filename="part%d.bin" % i)
        box.add(m)
    box.flush()
    box.unlock()
    box.close()


def unfold(v):
    return " ".join((v or "").split())


def read(path):
    start = time.perf_counter()
    box = mailbox.mbox(path, create=False)
    count = 0
    for key in box.keys():
        msg = box.get_message(key)
        str(make_header(decode_header(unfold(msg["Subject"]))))
        str(make_header(decode_header(unfold(msg["From"]))))
        email.utils.getaddresses([unfold(msg["To"]), unfold(msg["Cc"])])
        email.utils.parsedate_to_datetime(unfold(msg["Date"]))
        msg.get_payload()
        count += 1
    print("%.6f %d" % (time.perf_counter() - start, count))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    else:
        read(sys.argv[2])
