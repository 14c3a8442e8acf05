"""An FTP server for the connection tests: pyftpdlib on 127.0.0.1.

Usage: ftp_server.py PORT ROOT [--no-mlsd]
User "qk" with password "secret" and anonymous users read ROOT. Files steer
the server by name:
  drop.bin     RETR answers 150 and then drops the connection
               (also any name ending in "_drop.zip")
  silent.bin   RETR is never answered (for time-outs)
  *_refused.zip  RETR is refused with 550
With --no-mlsd the server does not know MLSD (clients must use LIST).
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class Handler(FTPHandler):
    def ftp_RETR(self, file):
        name = os.path.basename(file)
        if name.endswith("_refused.zip"):
            self.respond("550 Not available now.")
            return
        if name == "drop.bin" or name.endswith("_drop.zip"):
            self.respond("150 File status okay. About to open data connection.")
            self.close()
            return
        if name == "silent.bin":
            return
        return super().ftp_RETR(file)


def main():
    port, root = int(sys.argv[1]), sys.argv[2]
    authorizer = DummyAuthorizer()
    authorizer.add_user("qk", "secret", root, perm="elr")
    authorizer.add_anonymous(root, perm="elr")
    Handler.authorizer = authorizer
    if "--no-mlsd" in sys.argv[3:]:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "MLSD"}
    server = FTPServer(("127.0.0.1", port), Handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
