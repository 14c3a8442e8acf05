"""The peer of the SMTP benchmark: sends COUNT mails of the given body with
python3 smtplib over one connection and prints the seconds it took.
Usage: smtplib_peer.py PORT COUNT"""
import smtplib
import sys
import time
from email.message import EmailMessage


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as s:
        for i in range(count):
            m = EmailMessage()
            m["From"] = "Bench <bench@example.org>"
            m["To"] = "someone@example.org"
            m["Subject"] = "mail %d" % i
            m.set_content("A short mail body.\n" * 20)
            s.send_message(m)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
