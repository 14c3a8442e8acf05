"""A POP3 server that dies in the middle of a message: it answers every
command with +OK, offers no STLS, lists one message of 100000 bytes, and on RETR sends part
of it and closes the connection. Usage: dropping_pop3.py PORT"""
import socket
import sys


def serve(conn):
    f = conn.makefile("rwb", buffering=0)
    f.write(b"+OK ready\r\n")
    for line in f:
        cmd = line.strip().split(b" ")[0].upper()
        if cmd == b"CAPA":
            f.write(b"+OK\r\nUSER\r\n.\r\n")
        elif cmd == b"LIST":
            f.write(b"+OK 1 message\r\n1 100000\r\n.\r\n")
        elif cmd == b"RETR":
            f.write(b"+OK 100000 octets\r\nSubject: cut\r\n\r\n" + b"x" * 5000 + b"\r\n")
            return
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
            serve(conn)
        except OSError:
            pass
        conn.close()


if __name__ == "__main__":
    main()
