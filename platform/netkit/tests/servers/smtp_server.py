"""An SMTP server for the mailer tests: aiosmtpd on 127.0.0.1.

Usage: smtp_server.py PORT SPOOL_DIR [CERT KEY]
With CERT and KEY the server offers STARTTLS. Each accepted mail is written
(unless SPOOL_DIR is "-": then only counted) to SPOOL_DIR/N.eml, preceded by the lines "X-Envelope: sender -> rcpt1,rcpt2"
and "X-TLS: yes" or "X-TLS: no". Recipients steer the server:
  refuse*@...  550 at RCPT        busy*@...   450 at RCPT
  reject*@...  554 at DATA        slow*@...   RCPT answered after 3 s
"""
import asyncio
import os
import ssl
import sys
import time

from aiosmtpd.controller import Controller


class Handler:
    def __init__(self, spool):
        self.spool = spool
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0]
        if local.startswith("refuse"):
            return "550 5.1.1 <%s>: no such user" % address
        if local.startswith("busy"):
            return "450 4.2.1 <%s>: mailbox busy" % address
        if local.startswith("slow"):
            await asyncio.sleep(3)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(r.split("@")[0].startswith("reject") for r in envelope.rcpt_tos):
            return "554 5.6.0 message refused"
        self.count += 1
        if self.spool == "-":
            return "250 2.0.0 queued as %d" % self.count
        path = os.path.join(self.spool, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(("X-Envelope: %s -> %s\r\n" % (envelope.mail_from,
                                                   ",".join(envelope.rcpt_tos))).encode())
            f.write(b"X-TLS: %s\r\n" % (b"yes" if session.ssl is not None else b"no"))
            f.write(envelope.original_content)
        os.rename(path + ".part", path)
        return "250 2.0.0 queued as %d" % self.count


def main():
    port = int(sys.argv[1])
    options = {}
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        options["tls_context"] = context
    controller = Controller(Handler(sys.argv[2]), hostname="127.0.0.1", port=port, **options)
    controller.start()
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
