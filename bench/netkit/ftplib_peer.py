"""The peer of the FTP benchmark: retrieves PATH with python3 ftplib into
memory (user "qk", password "secret") and prints the seconds it took.
Usage: ftplib_peer.py PORT PATH"""
import ftplib
import sys
import time


def main():
    port, path = int(sys.argv[1]), sys.argv[2]
    chunks = []
    start = time.perf_counter()
    with ftplib.FTP() as f:
        f.connect("127.0.0.1", port)
        f.login("qk", "secret")
        f.retrbinary("RETR " + path, chunks.append, blocksize=65536)
    elapsed = time.perf_counter() - start
    if sum(len(c) for c in chunks) == 0:
        sys.exit(1)
    print("%.6f" % elapsed)


if __name__ == "__main__":
    main()
