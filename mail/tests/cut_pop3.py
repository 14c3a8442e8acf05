"""A POP3 server whose connection breaks in the middle of a message: it lists
one message of 100000 bytes, answers TOP with its header, and on RETR sends
part of it and closes. DELE is counted in COUNT_FILE and, with refuse-dele, answered
-ERR. Usage: cut_pop3.py PORT COUNT_FILE [refuse-dele]"""
import socket
import sys

HEADER = b"Subject: cut\r\nMessage-ID: <cut@example.org>\r\n\r\n"


def serve(conn, count_file, refuse_dele):
    f = conn.makefile("rwb", buffering=0)
    f.write(b"+OK ready\r\n")
    for line in f:
        cmd = line.strip().split(b" ")[0].upper()
        if cmd == b"CAPA":
            f.write(b"+OK\r\nUSER\r\n.\r\n")
        elif cmd in (b"LIST", b"UIDL") and len(line.split()) == 1:
            f.write(b"+OK 1 message\r\n1 100000\r\n.\r\n")
        elif cmd == b"TOP":
            f.write(b"+OK\r\n" + HEADER + b".\r\n")
        elif cmd == b"RETR":
            f.write(b"+OK 100000 octets\r\n" + HEADER + b"x" * 5000 + b"\r\n")
            return
        elif cmd == b"DELE":
            with open(count_file, "a") as c:
                c.write("dele\n")
            f.write(b"-ERR not now\r\n" if refuse_dele else b"+OK\r\n")
        elif cmd == b"QUIT":
            f.write(b"+OK bye\r\n")
            return
        else:
            f.write(b"+OK\r\n")


def main():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", int(sys.argv[1])))
    s.listen(4)
    while True:
        conn, _ = s.accept()
        try:
            serve(conn, sys.argv[2], sys.argv[3:] == ["refuse-dele"])
        except OSError:
            pass
        conn.close()


if __name__ == "__main__":
    main()
