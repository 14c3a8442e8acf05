"""The peer of the POP3 benchmark: lists and retrieves every message of
alice (password "secret") with python3 poplib over one connection and
prints the seconds it took.
Usage: poplib_peer.py PORT"""
import poplib
import sys
import time


def main():
    port = int(sys.argv[1])
    start = time.perf_counter()
    p = poplib.POP3("127.0.0.1", port)
    p.user("alice")
    p.pass_("secret")
    _, listing, _ = p.list()
    total = 0
    for entry in listing:
        number = int(entry.split()[0])
        _, lines, octets = p.retr(number)
        total += octets
    p.quit()
    elapsed = time.perf_counter() - start
    if total == 0:
        sys.exit(1)
    print("%.6f" % elapsed)


if __name__ == "__main__":
    main()
