#!/usr/bin/python3
"""An independent peer of the connection protocol, written from the byte
layouts alone: the 12-byte hello, the 12-byte frame header, the 22-byte
first header of a block, the 18-byte request header, and the value tags of
cdr_peer.py.

Usage:
  frame_peer.py server PORTFILE   serve the scripted client of
                                  RemotePeerTest.ScriptedServer: check every
                                  byte it sends, answer out of order, ask for a
                                  retry, send a reply nobody waits for, call
                                  the caller before its reply, never answer,
                                  close during a wait
  frame_peer.py client PORT       attack a listener with malformed hellos and
                                  frames; after each it must still serve a
                                  well-formed client
  frame_peer.py teardown PORT     oneway calls queued when the connection ends
                                  (terminate frame, close, reset): none may
                                  run on a server being torn down, and the
                                  listener must still serve a client after each
  frame_peer.py refcount PORT     take interface out-values of a served object
                                  and release them: each object handed out is
                                  gone once its one reference is released
  frame_peer.py inherited SERVER  hand a connected socket to SERVER
                                  --inherited and speak frames without a hello
  frame_peer.py hello HOST PORT   connect and check the listener's hello
Exit status 0 when every check held; the reasons otherwise on stderr.
"""
import os
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdr_peer import Reader, write_value, read_value  # noqa: E402

MAGIC = 0x05441520
ONEWAY, REPLY, RETRY = 0x80000000, 0x40000000, 0x10000000
UIK_SERVICE = [0x7E57, 0, 0, 0, 0x100]
TERMINATE = bytes.fromhex("050000000C050000000C0E04")


class Broken(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Broken(what)


def hello(order=2, version=1, magic=MAGIC):
    return bytes([5]) + struct.pack(">I", magic) + bytes([0x0D, order, 0x0D, version, 0x04]) + \
        struct.pack(">H", 0x7F)


def recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise Broken("end of stream after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def frame(payload, ftype=0):
    return bytes([5]) + struct.pack(">I", 12 + len(payload)) + bytes([5]) + \
        struct.pack(">I", 12) + bytes([0x0E, ftype]) + payload


def block(payloads):
    """Our own block: a 22-byte first header, then ordinary frames."""
    return raw_block(payloads[0], b"".join(frame(p) for p in payloads[1:]))


def raw_block(first, rest):
    """A block whose first payload is `first`, followed by the bytes `rest`."""
    length = 22 + len(first) + len(rest)
    head = bytes([5]) + struct.pack(">I", 22 + len(first)) + bytes([5]) + struct.pack(">I", 22) + \
        bytes([0x0E, 0]) + bytes([5]) + struct.pack(">I", 0x10000000) + bytes([5]) + \
        struct.pack(">I", length)
    return head + first + rest


def request(rid, ctx, method, flags, args=b""):
    return bytes([5]) + struct.pack(">I", rid) + bytes([5]) + struct.pack(">I", ctx) + \
        bytes([4]) + struct.pack(">H", method) + bytes([5]) + struct.pack(">I", flags) + args


def parse_request(payload):
    check(len(payload) >= 18, "request payload shorter than its header")
    check(payload[0] == 5 and payload[5] == 5 and payload[10] == 4 and payload[13] == 5,
          "request header tags: %s" % payload[:18].hex())
    rid, ctx = struct.unpack(">I", payload[1:5])[0], struct.unpack(">I", payload[6:10])[0]
    method = struct.unpack(">H", payload[11:13])[0]
    flags = struct.unpack(">I", payload[14:18])[0]
    check(not flags & 0x20000000, "the local incoming flag was sent")
    return {"id": rid, "ctx": ctx, "method": method, "flags": flags, "args": payload[18:],
            "raw": payload}


def read_unit(s):
    """One frame or block as the list of its requests, every length checked
    against the bytes that arrived; ("terminate", []) for a terminate frame."""
    head = recv_exact(s, 12)
    check(head[0] == 5 and head[5] == 5 and head[10] == 0x0E, "frame tags: %s" % head.hex())
    total, hlen, ftype = struct.unpack(">I", head[1:5])[0], struct.unpack(">I", head[6:10])[0], \
        head[11]
    if ftype == 4:
        check(head == TERMINATE, "terminate frame bytes: %s" % head.hex())
        return "terminate", []
    check(ftype == 0, "frame type %d" % ftype)
    if hlen == 12:
        return "frame", [parse_request(recv_exact(s, total - 12))]
    check(hlen == 22, "header length %d" % hlen)
    ext = recv_exact(s, 10)
    check(ext[0] == 5 and struct.unpack(">I", ext[1:5])[0] == 0x10000000 and ext[5] == 5,
          "block header: %s" % ext.hex())
    blen = struct.unpack(">I", ext[6:10])[0]
    body = recv_exact(s, blen - 22)  # the block length counts every byte, header included
    out = [parse_request(body[:total - 22])]
    pos = total - 22
    while pos < len(body):
        check(len(body) - pos >= 12, "truncated frame header in a block")
        h = body[pos:pos + 12]
        t = struct.unpack(">I", h[1:5])[0]
        check(h[0] == 5 and h[5] == 5 and h[10] == 0x0E and h[11] == 0 and
              struct.unpack(">I", h[6:10])[0] == 12, "frame header in a block: %s" % h.hex())
        check(pos + t <= len(body), "frame passes the end of its block")
        out.append(parse_request(body[pos + 12:pos + t]))
        pos += t
    return ("block", blen), out


def read_call(s):
    kind, reqs = read_unit(s)
    check(kind == "frame" and len(reqs) == 1, "expected a single call frame, got %r" % (kind,))
    return reqs[0]


def long_arg(req):
    r = Reader(req["args"])
    v = read_value(r, 4)
    check(r.pos == len(req["args"]), "bytes after the argument")
    return v


def reply(s, req, args=b"", flags=REPLY):
    s.sendall(frame(request(req["id"], req["ctx"], req["method"], flags, args)))


# ----------------------------------------------------------------- server

def run_server(portfile):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    with open(portfile + ".part", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(portfile + ".part", portfile)

    s, _ = listener.accept()
    got = recv_exact(s, 12)
    check(got == hello(order=2), "client hello: %s" % got.hex())
    s.sendall(hello(order=2))  # a byte order of 2 changes nothing

    # Object creation: context 0, method 1, {string, UIK} in.
    req = read_call(s)
    check((req["id"], req["ctx"], req["method"], req["flags"]) == (0, 0, 1, 0),
          "creation header %r" % ((req["id"], req["ctx"], req["method"], req["flags"]),))
    r = Reader(req["args"])
    check(read_value(r, 17) == "peer.object", "creation name")
    check(read_value(r, 16) == UIK_SERVICE, "creation UIK")
    check(r.pos == len(req["args"]), "creation: bytes left over")
    check(req["raw"][18:].hex().startswith("0a000b"), "name bytes")
    reply(s, req, write_value(19, 7) + write_value(14, 1))

    # Two callers: the second one's reply goes first.
    a, b = read_call(s), read_call(s)
    for q in (a, b):
        check(q["ctx"] == 7 and q["method"] == 5 and q["flags"] == 0, "add header")
    check(a["id"] != b["id"], "two calls with one id")
    reply(s, b, write_value(4, long_arg(b) + 1000))
    reply(s, a, write_value(4, long_arg(a) + 1000))

    # A retry reply: the same request comes again, byte for byte.
    q = read_call(s)
    reply(s, q, flags=REPLY | RETRY)
    again = read_call(s)
    check(again["raw"] == q["raw"], "the retried request differs")
    reply(s, again, write_value(4, long_arg(again) + 1000))

    # A reply that nobody waits for, then the real one.
    q = read_call(s)
    s.sendall(frame(request(0xDEAD, 7, 5, REPLY, write_value(4, 1))))
    reply(s, q, write_value(4, long_arg(q) + 1000))

    # A call of ours comes before the reply the caller waits for: it is
    # queued for the host's dispatcher (an unknown context gets an error
    # reply, flag 08000000), and the caller still gets its own reply.
    q = read_call(s)
    s.sendall(frame(request(0x77, 999, 5, 0, write_value(4, 1))))
    err = read_call(s)
    check((err["id"], err["ctx"], err["flags"]) == (0x77, 999, REPLY | 0x08000000),
          "error reply %r" % ((err["id"], err["ctx"], err["flags"]),))
    reply(s, q, write_value(4, long_arg(q) + 1000))

    # The reply and a call of ours in one write: the call, read along with
    # the reply, still reaches the dispatcher though nothing more arrives.
    q = read_call(s)
    s.sendall(frame(request(q["id"], q["ctx"], q["method"], REPLY,
                            write_value(4, long_arg(q) + 1000)))
              + frame(request(0x78, 999, 5, 0, write_value(4, 1))))
    err = read_call(s)
    check((err["id"], err["flags"]) == (0x78, REPLY | 0x08000000),
          "error reply %r" % ((err["id"], err["flags"]),))

    # The reply, and a call of ours a moment later, when the caller has its
    # reply and nobody reads: it still reaches the dispatcher.
    q = read_call(s)
    reply(s, q, write_value(4, long_arg(q) + 1000))
    time.sleep(0.05)
    s.sendall(frame(request(0x79, 999, 5, 0, write_value(4, 1))))
    err = read_call(s)
    check((err["id"], err["flags"]) == (0x79, REPLY | 0x08000000),
          "error reply %r" % ((err["id"], err["flags"]),))

    # Block mode: ten oneway posts in one block, flushed before the two-way call.
    kind, posts = read_unit(s)
    check(kind[0] == "block" and len(posts) == 10, "ten posts in one block: %r" % (kind,))
    for p in posts:
        check(p["flags"] == ONEWAY and p["method"] == 7, "oneway post header")
    q = read_call(s)
    check(q["method"] == 8, "the two-way call follows its block")
    reply(s, q, write_value(4, sum(long_arg(p) for p in posts)))

    # A burst: blocks are sent as they reach 32768 bytes.
    count, blocks = 0, []
    while True:
        kind, reqs = read_unit(s)
        if kind == "frame":
            break
        blocks.append(kind[1])
        count += len(reqs)
    check(len(blocks) >= 2, "a burst of %d posts came in %d blocks" % (count, len(blocks)))
    for blen in blocks[:-1]:
        check(32768 <= blen < 32768 + 64, "block of %d bytes" % blen)
    reply(s, reqs[0], write_value(4, count))

    # Never answered: the caller's reply time-out ends its wait.
    read_call(s)

    # The end: a terminate frame, then end of stream.
    kind, _ = read_unit(s)
    check(kind == "terminate", "terminate frame expected, got %r" % (kind,))
    check(s.recv(1) == b"", "bytes after the terminate frame")
    s.close()

    # Second connection: closed while the caller waits.
    s, _ = listener.accept()
    recv_exact(s, 12)
    s.sendall(hello())
    req = read_call(s)
    reply(s, req, write_value(19, 9) + write_value(14, 1))
    read_call(s)
    s.close()


# ----------------------------------------------------------------- client

def creation(rid=0, name="test.service"):
    return request(rid, 0, 1, 0, write_value(17, name) + write_value(16, UIK_SERVICE))


def connect(port, greet=True):
    s = socket.create_connection(("127.0.0.1", port), timeout=20)
    if greet:
        s.sendall(hello(order=2))
        check(recv_exact(s, 12) == hello(order=2 if sys.byteorder == "little" else 1),
              "listener hello")
    return s


def served(s, rid=0):
    """A creation and an add on an established connection."""
    s.sendall(frame(creation(rid)))
    kind, reqs = read_unit(s)
    r = Reader(reqs[0]["args"])
    ctx = read_value(r, 19)
    check(read_value(r, 14) == 1 and reqs[0]["id"] == rid and reqs[0]["flags"] == REPLY,
          "creation reply")
    s.sendall(frame(request(rid + 1, ctx, 5, 0, write_value(4, 41))))
    kind, reqs = read_unit(s)
    check(long_arg(reqs[0]) == 41, "add reply")
    return ctx


def closed_without_reply(s, what):
    try:
        data = s.recv(64)
    except (ConnectionResetError, socket.timeout):
        data = b""
    check(data == b"", "%s: the listener answered %s" % (what, data.hex()))


def run_client(port):
    served(connect(port))
    # Bad hellos: the socket is closed, no hello comes back.
    for what, bad in (("wrong magic", hello(magic=0x05441521)), ("version 2", hello(version=2)),
                      ("short hello", hello()[:11])):
        s = connect(port, greet=False)
        s.sendall(bad)
        if what == "short hello":
            s.shutdown(socket.SHUT_WR)
        closed_without_reply(s, what)
        served(connect(port))
    # Byte order 2 is accepted (connect() sends it).
    # Bad frames after a good hello: the connection ends.
    good = creation()
    bad_frames = {
        "header length 11": bytes([5]) + struct.pack(">I", 30) + bytes([5]) +
        struct.pack(">I", 11) + bytes([0x0E, 0]) + good,
        "total below header": bytes([5]) + struct.pack(">I", 8) + bytes([5]) +
        struct.pack(">I", 12) + bytes([0x0E, 0]),
        "oversize total": bytes([5]) + struct.pack(">I", 0xFFFFFFF0) + bytes([5]) +
        struct.pack(">I", 12) + bytes([0x0E, 0]) + good,
        "wrong tag": bytes([6]) + frame(good)[1:],
        "terminate in a block": raw_block(good, TERMINATE),
        "empty frame in a block": raw_block(good, frame(b"")),
        "block length below the first frame": bytes([5]) + struct.pack(">I", 22 + len(good)) +
        bytes([5]) + struct.pack(">I", 22) + bytes([0x0E, 0, 5]) + struct.pack(">I", 0x10000000) +
        bytes([5]) + struct.pack(">I", 30) + good,
        "payload shorter than a request header": frame(b"\x05\x00\x00"),
        "header length 14": bytes([5]) + struct.pack(">I", 14) + bytes([5]) +
        struct.pack(">I", 14) + bytes([0x0E, 0, 5, 0]),
    }
    for what, data in bad_frames.items():
        s = connect(port)
        s.sendall(data)
        closed_without_reply(s, what)
        served(connect(port))
    # A frame without payload carries nothing: the connection goes on.
    s = connect(port)
    s.sendall(frame(b""))
    served(s)
    # A block of calls is answered call by call.
    s = connect(port)
    s.sendall(block([creation(0), creation(1, "nothing.here")]))
    ids = sorted(read_unit(s)[1][0]["id"] for _ in range(2))
    check(ids == [0, 1], "replies to a block")


# --------------------------------------------------------------- teardown

def run_teardown(port):
    # The frames exactly: hello, 20 oneway creations, the terminate frame.
    s = connect(port)
    s.sendall(b"".join(frame(request(i, 0, 1, ONEWAY, creation(i)[18:])) for i in range(20)))
    s.sendall(TERMINATE)
    s.close()
    served(connect(port))

    # Mutations: which oneway requests are queued, how many, whether they may
    # already be running, and how the connection ends.
    kinds = {
        "creation": lambda i: request(i, 0, 1, ONEWAY, creation(i)[18:]),
        "unknown name": lambda i: request(i, 0, 1, ONEWAY, creation(i, "nothing.here")[18:]),
        "unknown context": lambda i: request(i, 4242, 5, ONEWAY, write_value(4, i)),
        "cut arguments": lambda i: request(i, 0, 1, ONEWAY, creation(i)[18:25]),
        "two-way creation": lambda i: creation(i),
    }

    def terminate(s):
        s.sendall(TERMINATE)
        s.close()

    def reset(s):
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.close()

    def half(s):
        s.shutdown(socket.SHUT_WR)
        s.close()

    endings = {"terminate": terminate, "close": lambda s: s.close(), "reset": reset,
               "half close": half}
    for kind, make in kinds.items():
        for count in (1, 7, 40):
            for as_block in (False, True):
                for ending, end in endings.items():
                    s = connect(port)
                    payloads = [make(i) for i in range(count)]
                    if as_block and count > 1:
                        s.sendall(block(payloads))
                    else:
                        s.sendall(b"".join(frame(p) for p in payloads))
                    if count == 7:
                        time.sleep(0.002)  # some may be running already
                    end(s)
                served(connect(port))


# --------------------------------------------------------------- refcount

def call(s, rid, ctx, method, args=b""):
    s.sendall(frame(request(rid, ctx, method, 0, args)))
    kind, reqs = read_unit(s)
    check(kind == "frame" and reqs[0]["id"] == rid and reqs[0]["flags"] == REPLY,
          "reply to method %d: %r" % (method, (kind, reqs[0]["flags"])))
    return Reader(reqs[0]["args"])


def run_refcount(port):
    """XTestService method 11 answers a new object as an interface out-value
    (enum 19, enum 20, tag 05 and its context id); method 12 counts the
    objects alive. The object's one reference is handed over with the
    reply, so one release of ours ends it."""
    s = connect(port)
    service = served(s)
    base = read_value(call(s, 10, service, 12), 4)
    children = []
    for i in range(3):
        ctx = read_value(call(s, 20 + i, service, 11), 19)
        check(ctx not in (0, 0xFFFFFFFF, service), "child context %r" % ctx)
        children.append(ctx)
    check(read_value(call(s, 30, service, 12), 4) == base + 3, "three children alive")
    # acquire (method 2) on one adds a reference that a second release gives back.
    check(read_value(call(s, 31, children[0], 2), 5) == 2, "acquired count")
    for i, ctx in enumerate(children):
        s.sendall(frame(request(40 + i, ctx, 3, ONEWAY)))
    check(read_value(call(s, 50, service, 12), 4) == base + 1, "the acquired child lives on")
    s.sendall(frame(request(51, children[0], 3, ONEWAY)))
    alive = read_value(call(s, 52, service, 12), 4)
    check(alive == base, "objects alive after every release: %d, expected %d" % (alive, base))


# -------------------------------------------------------------- inherited

def run_inherited(server):
    ours, theirs = socket.socketpair()
    env = dict(os.environ, QK_IO_RESOURCE_FD=str(theirs.fileno()))
    child = subprocess.Popen([server, "--inherited"], env=env, pass_fds=[theirs.fileno()])
    theirs.close()
    ours.settimeout(20)
    served(ours)  # frames at once: no hello on a handed-over connection
    ours.close()
    check(child.wait(timeout=20) == 0, "server exit status")


def run_hello(host, port):
    s = socket.create_connection((host, port), timeout=10)
    s.sendall(hello())
    got = recv_exact(s, 12)
    check(got[:6] == hello()[:6] and got[7:] == hello()[7:], "hello bytes %s" % got.hex())


def main():
    try:
        mode = sys.argv[1]
        if mode == "server":
            run_server(sys.argv[2])
        elif mode == "client":
            run_client(int(sys.argv[2]))
        elif mode == "teardown":
            run_teardown(int(sys.argv[2]))
        elif mode == "refcount":
            run_refcount(int(sys.argv[2]))
        elif mode == "inherited":
            run_inherited(sys.argv[2])
        elif mode == "hello":
            run_hello(sys.argv[2], int(sys.argv[3]))
        else:
            raise Broken("unknown mode " + mode)
    except (Broken, OSError) as e:
        sys.stderr.write("frame_peer: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
