#!/usr/bin/python3
"""Writes a small corpus of received messages made by python3 email (and one
by mpack) into the folder given, with "<name>.body" holding python3 email's
decoded payload of each message's first text part."""
import os
import subprocess
import sys
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.image import MIMEImage
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email import policy

out = sys.argv[1]
JPEG = bytes(range(256)) * 4 + b"\xff\xd9"
PDF = b"%PDF-1.4\n" + bytes(range(256)) * 40 + b"%%EOF\n"


def header(msg, subject, **extra):
    msg["From"] = "Ann Sender <ann@example.org>"
    msg["To"] = '"Doe, John" <john@example.org>, bob@example.org'
    msg["Cc"] = "carol@example.org"
    msg["Subject"] = subject
    msg["Date"] = "Tue, 15 Dec 2026 10:30:00 +0000"
    msg["Message-ID"] = "<%s@example.org>" % subject.replace(" ", "-")
    for k, v in extra.items():
        msg[k.replace("_", "-")] = v


def write(name, msg):
    with open(os.path.join(out, name + ".eml"), "wb") as f:
        f.write(msg.as_bytes(policy=policy.SMTP))
    first = msg
    while first.is_multipart():
        first = first.get_payload(0)
    body = first.get_payload(decode=True) if first.get_content_maintype() == "text" else b""
    with open(os.path.join(out, name + ".body"), "wb") as f:
        f.write(body or b"")


# Text and an unnamed image: the body and one ".jpg" attachment.
m = MIMEMultipart("mixed")
header(m, "text and image", X_Priority="2", Disposition_Notification_To="ann@example.org")
m.attach(MIMEText("Hello,\nsee the picture.\n\u00e4\u00f6\u00fc\n", "plain", "utf-8"))
m.attach(MIMEImage(JPEG, "jpeg"))
write("image", m)

# Two attachments of one name, an RFC 2231 name, quoted-printable, a second
# text part without name.
m = MIMEMultipart("mixed")
header(m, "duplicates")
m.attach(MIMEText("Two reports.\n", "plain", "us-ascii"))
for data in (PDF, PDF[::-1]):
    p = MIMEApplication(data, "pdf")
    p.add_header("Content-Disposition", "attachment", filename="report.pdf")
    m.attach(p)
p = MIMEText("Gr\u00fc\u00dfe = viele\n" * 3, "plain", "iso-8859-1")
p.add_header("Content-Disposition", "attachment", filename=("utf-8", "", "Gr\u00fc\u00dfe.txt"))
m.attach(p)
m.attach(MIMEText("second text part\n", "plain", "us-ascii"))
write("duplicates", m)

# Alternative at the top.
m = MIMEMultipart("alternative")
header(m, "alternative")
m.attach(MIMEText("plain version\n", "plain"))
m.attach(MIMEText("<p>html version</p>\n", "html"))
write("alternative", m)

# A mixed mail holding an alternative part and a forwarded message.
inner = MIMEMultipart("mixed")
header(inner, "inner mail")
inner.attach(MIMEText("inner body\n", "plain"))
p = MIMEApplication(b"inner attachment\x00\x01", "octet-stream")
p.add_header("Content-Disposition", "attachment", filename="inner.bin")
inner.attach(p)
m = MIMEMultipart("mixed")
header(m, "forward")
alt = MIMEMultipart("alternative")
alt.attach(MIMEText("fwd plain\n", "plain"))
alt.attach(MIMEText("<b>fwd</b>\n", "html"))
m.attach(alt)
m.attach(MIMEMessage(inner))
write("forward", m)

# One single part of 70 KB.
m = EmailMessage()
header(m, "large")
m.set_content(("x" * 69 + "\n") * 1000)
write("large", m)

# Hostile names.
m = MIMEMultipart("mixed")
header(m, "hostile")
m.attach(MIMEText("names\n", "plain"))
for name in ("../../etc/passwd", "..", "a\\b\\evil.txt", "ctl\x01\x1fname.bin", "n" * 300 + ".dat"):
    p = MIMEApplication(name.encode("utf-8", "replace"), "octet-stream")
    p.add_header("Content-Disposition", "attachment", filename=name)
    m.attach(p)
write("hostile", m)

# mpack's own message.
src = os.path.join(out, "mpack-data.bin")
with open(src, "wb") as f:
    f.write(PDF * 3)
subprocess.run(["mpack", "-s", "from mpack", "-o", os.path.join(out, "mpack.eml"), src],
               check=True, stdout=subprocess.DEVNULL)
os.unlink(src)
open(os.path.join(out, "mpack.body"), "wb").close()
