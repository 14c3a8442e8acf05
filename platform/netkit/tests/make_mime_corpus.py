"""Writes the python3 email part of the MIME test corpus into data/mime (run
under /usr/bin/python3). data/mime/mpack.eml was made by
"mpack -s 'made by mpack' -o mpack.eml notes.txt"."""
import os
os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "mime"))
from email.message import EmailMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.mime.application import MIMEApplication
from email.mime.message import MIMEMessage
from email import policy

inner = EmailMessage()
inner["From"] = "Inner Sender <inner@example.org>"
inner["To"] = "someone@example.org"
inner["Subject"] = "the enclosed mail"
inner["Message-ID"] = "<inner-1@example.org>"
inner["Date"] = "Tue, 01 Dec 2026 08:00:00 +0100"
inner.set_content("enclosed body\n")

outer = MIMEMultipart("mixed", policy=policy.SMTP)
outer["From"] = "Jörg Müller <joerg@example.org>"
outer["To"] = "alice@example.org, Bob <bob@example.org>"
outer["Cc"] = "carol@example.org"
outer["Reply-To"] = "replies@example.org"
outer["Subject"] = "Grüße aus Köln – a test"
outer["Message-ID"] = "<outer-1@example.org>"
outer["Date"] = "Mon, 14 Dec 2026 23:30:00 +0100"
outer["X-Priority"] = "2"
outer["Disposition-Notification-To"] = "joerg@example.org"
outer.attach(MIMEText("Hallo Welt, schöne Grüße.\nZweite Zeile.\n", "plain", "utf-8"))
pdf = MIMEApplication(bytes(range(256)) * 8, "octet-stream")
pdf.add_header("Content-Disposition", "attachment", filename=("utf-8", "", "Bericht für Köln.bin"))
outer.attach(pdf)
outer.attach(MIMEMessage(inner))
with open("python-mixed.eml", "wb") as f:
    f.write(outer.as_bytes(policy=policy.SMTP))

alt = EmailMessage()
alt["From"] = "html@example.org"
alt["To"] = "alice@example.org"
alt["Subject"] = "alternatives"
alt["Message-ID"] = "<alt-1@example.org>"
alt.set_content("plain version\n")
alt.add_alternative("<p>html version</p>\n", subtype="html")
with open("python-alternative.eml", "wb") as f:
    f.write(alt.as_bytes(policy=policy.SMTP))

latin = MIMEText("Gr\xfc\xdfe in Latin-1\n", "plain", "iso-8859-1")
latin["From"] = "latin@example.org"
latin["To"] = "alice@example.org"
latin["Subject"] = "=?iso-8859-1?q?Gr=FC=DFe?="
latin["Message-ID"] = "<latin-1@example.org>"
with open("python-latin1.eml", "wb") as f:
    f.write(latin.as_bytes(policy=policy.SMTP))
