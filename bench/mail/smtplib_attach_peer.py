"""The peer of the mail driver's SMTP benchmark: sends COUNT mails, each
with FILE attached, to 127.0.0.1:PORT with python3 smtplib over one
connection per mail (as the driver does) and prints the seconds it took.
Usage: smtplib_attach_peer.py PORT COUNT FILE"""
import smtplib
import sys
import time
from email.message import EmailMessage


def main():
    port, count, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    start = time.perf_counter()
    for n in range(count):
        msg = EmailMessage()
        msg["From"] = "bench@example.org"
        msg["To"] = "ok@example.org"
        msg["Subject"] = "mail %d" % n
        msg.set_content("line one\nline two\n")
        with open(path, "rb") as f:
            msg.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                               filename="data.bin")
        with smtplib.SMTP("127.0.0.1", port) as s:
            s.send_message(msg)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
