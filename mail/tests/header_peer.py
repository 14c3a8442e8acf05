#!/usr/bin/python3
"""Peer for the fields and bodies both mail drivers read, as python3 email
reads them.

  header_peer.py make DIR           writes DIR/NN.eml per case and DIR/mbox
                                    (python3 mailbox) holding them all
  header_peer.py check DIR DRIVER OURS
                                    compares OURS (lines "NN<TAB>field<TAB>hex
                                    of the UTF-8 text") with python3 email's
                                    reading; prints one line per difference

Fields: subject, from, reply, to, cc (receiver texts joined by LF), date
("YYYYmmdd HHMMSS" local), body (LF line ends), attach (the bytes of an
attachment a text in an unknown charset became). DRIVER is "unix" or
"pop3": the UNIX driver's reply address is the sender's; the POP3 driver's
is Reply-To or Sender.

Conventions checked beside python3 email: labels of ISO-8859-1 read as
windows-1252, as mail readers do; raw 8-bit header text is UTF-8 when valid,
else windows-1252; a field given twice counts the first time (receivers of
every To and Cc field add up); a date's zone that python3 leaves unknown
(military letters, -0000) is UTC, as RFC 5322 asks.
"""
import email
import email.utils
import mailbox
import os
import sys
from datetime import timezone
from email import policy
from email.header import decode_header, make_header

LATIN1 = ("iso-8859-1", "iso8859-1", "latin1", "us-ascii")

# name, charset label as written (None: no charset), text, bytes codec
BODIES = [
    ("latin1", "ISO-8859-1", "Les champs \u00e8tres obligatoires\n", "latin-1"),
    ("latin1-quoted", '"iso-8859-1"', "Gr\u00fc\u00dfe aus K\u00f6ln\n", "latin-1"),
    ("latin1-cp1252", "Iso-8859-1", "\u201cquoted\u201d \u2013 5 \u20ac\n", "cp1252"),
    ("latin9", "ISO-8859-15", "Prix : 5 \u20ac, \u0153uvre\n", "iso8859-15"),
    ("cp1252", "windows-1252", "smart \u201cquotes\u201d \u2026\n", "cp1252"),
    ("koi8r", "KOI8-R", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\n", "koi8-r"),
    ("sjis", "Shift_JIS", "\u3053\u3093\u306b\u3061\u306f\u4e16\u754c\n", "shift_jis"),
    ("sjis-quoted", '"shift_jis"', "\u65e5\u672c\u8a9e\n", "shift_jis"),
    ("nolabel", None, "caf\u00e9 cr\u00e8me\n", "cp1252"),
    ("unknown", "x-made-up-42", "caf\u00e9 \u00e0 la carte\n", "latin-1"),
]

# raw header lines (bytes) besides the defaults
HEADERS = [
    ("raw-cp1252", [b"Subject: Caf\xe9 \x93quoted\x94 \xe8tres"]),
    ("raw-utf8", [b"Subject: Gr\xc3\xbc\xc3\x9fe aus K\xc3\xb6ln"]),
    ("ew-latin1", [b"Subject: =?ISO-8859-1?Q?=E8tres_obligatoires?="]),
    ("ew-koi8", [b"Subject: =?koi8-r?B?" +
                 __import__("base64").b64encode("\u041f\u0440\u0438\u0432\u0435\u0442"
                                                .encode("koi8-r")) + b"?="]),
    ("ew-latin9", [b"Subject: =?iso-8859-15?q?5_=A4?="]),
    ("dupes", [b"Subject: the first", b"Subject: the second",
               b"To: one@example.org", b"To: two@example.org",
               b"Date: Tue, 15 Dec 2026 08:00:00 +0000",
               b"Date: Wed, 16 Dec 2026 09:00:00 +0000"]),
    ("names", [b"From: =?utf-8?B?TydCcmllbiwgUGF0?= <pat@example.ie>",
               b"To: \"Doe, John\" <john@example.org>,"
               b" =?utf-8?Q?M=C3=BCller=2C_J=C3=B6rg?= <jm@example.org>, plain@example.org",
               b"Cc: \"say \\\"hi\\\"\" <q@example.org>, J. R. Smith <jrs@example.org>,"
               b" \"=?iso-8859-1?Q?Ren=E9e_=28HQ=29?=\" <renee@example.org>"]),
    ("names-reply", [b"From: =?utf-8?Q?Ann_=3CA=3E?= <ann@example.org>",
                     b"Reply-To: =?utf-8?B?TydCcmllbiwgUGF0?= <pat@example.ie>"]),
]
for zone in ("EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT", "GMT", "UT", "UTC",
             "Z", "A", "M", "N", "Y", "pdt", "+0530", "-0930", "-0000"):
    HEADERS.append(("zone-" + zone, [("Date: Tue, 15 Dec 2026 10:20:30 " + zone).encode()]))


def cases():
    """(name, message bytes, expected body text or None, unknown-charset payload)"""
    out = []
    for name, label, text, codec in BODIES:
        ctype = b"text/plain" + (b"; charset=" + label.encode() if label else b"")
        raw = (b"From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: " + name.encode() +
               b"\nMessage-ID: <" + name.encode() + b"@peer>\n"
               b"Date: Tue, 15 Dec 2026 10:20:30 +0000\nMIME-Version: 1.0\n"
               b"Content-Type: " + ctype + b"\nContent-Transfer-Encoding: 8bit\n\n" +
               text.encode(codec))
        out.append((name, raw))
    for name, lines in HEADERS:
        fields = {l.split(b":")[0].lower() for l in lines}
        head = b"".join(l + b"\n" for l in lines)
        for key, line in ((b"from", b"From: Ann <ann@example.org>"),
                          (b"to", b"To: bob@example.org"), (b"subject", b"Subject: " + name.encode()),
                          (b"date", b"Date: Tue, 15 Dec 2026 10:20:30 +0000")):
            if key not in fields:
                head += line + b"\n"
        head += b"Message-ID: <" + name.encode() + b"@peer>\n"
        out.append((name, head + b"\nbody\n"))
    return out


def make(folder):
    box = mailbox.mbox(os.path.join(folder, "mbox"))
    for n, (name, raw) in enumerate(cases()):
        with open(os.path.join(folder, "%02d.eml" % n), "wb") as f:
            f.write(raw)
        box.add(raw)
    box.close()


def raw_fields(raw, name):
    """The raw values of every field of that name, unfolded, 8-bit decoded."""
    head = raw.split(b"\n\n", 1)[0].replace(b"\n ", b" ").replace(b"\n\t", b" ")
    out = []
    for line in head.split(b"\n"):
        key, _, value = line.partition(b":")
        if key.strip().lower() == name:
            try:
                out.append(value.strip().decode("utf-8"))
            except UnicodeDecodeError:
                out.append(value.strip().decode("cp1252"))
    return out


def text(value):
    return str(make_header(decode_header(value)))


def mailboxes(values):
    return [(text(n), a) for n, a in email.utils.getaddresses(values)]


def expected(raw, driver):
    msg = email.message_from_bytes(raw, policy=policy.compat32)
    exp = {"subject": text(raw_fields(raw, b"subject")[0])}
    sender = mailboxes(raw_fields(raw, b"from")[:1])
    exp["from"] = sender
    reply = sender[:1]
    if driver == "pop3":
        reply = mailboxes(raw_fields(raw, b"reply-to")[:1] or raw_fields(raw, b"sender")[:1])
    exp["reply"] = reply
    exp["to"] = mailboxes(raw_fields(raw, b"to"))
    exp["cc"] = mailboxes(raw_fields(raw, b"cc"))
    tt = email.utils.parsedate_tz(raw_fields(raw, b"date")[0])
    stamp = email.utils.mktime_tz(tt[:9] + (tt[9] or 0,))
    exp["date"] = __import__("datetime").datetime.fromtimestamp(stamp).strftime("%Y%m%d %H%M%S")
    payload = msg.get_payload(decode=True)
    label = msg.get_param("charset")
    exp["attach"] = ""
    if label is None:
        try:
            body = payload.decode("utf-8")
        except UnicodeDecodeError:
            body = payload.decode("cp1252")
    elif label.lower() in LATIN1:
        body = payload.decode("cp1252")
    else:
        try:
            body = payload.decode(msg.get_content_charset())
        except LookupError:  # no such charset: the bytes stay, in an attachment
            body = ""
            exp["attach"] = payload
    if not exp["attach"] and label:
        # python3 email itself reads it so too, labels of ISO-8859-1 aside
        assert label.lower() in LATIN1 or body == msg.get_payload(decode=True).decode(
            msg.get_content_charset()), label
    exp["body"] = body
    return exp


def check(folder, driver, ours_path):
    ours = {}
    with open(ours_path) as f:
        for line in f:
            n, field, value = line.rstrip("\n").split("\t")
            ours[(int(n), field)] = bytes.fromhex(value)
    bad = 0
    for n, (name, raw) in enumerate(cases()):
        exp = expected(raw, driver)
        for field, want in exp.items():
            got = ours.get((n, field))
            if got is None:
                print("%s %s: missing" % (name, field))
                bad += 1
                continue
            if field == "attach":
                same = got == want if want else got == b""
            else:
                try:
                    got = got.decode("utf-8")  # strict: never invalid UTF-8
                except UnicodeDecodeError:
                    print("%s %s: invalid UTF-8 %r" % (name, field, got))
                    bad += 1
                    continue
                if field in ("from", "reply", "to", "cc"):
                    # each receiver text reads back as exactly one address
                    texts = [t for t in got.split("\n") if t] if field in ("to", "cc") else \
                        ([got] if got else [])
                    parsed = [email.utils.getaddresses([t]) for t in texts]
                    if field == "from":
                        parsed = [email.utils.getaddresses([got])] if got else []
                        got = [p for one in parsed for p in one]
                        same = got == want
                    else:
                        same = all(len(p) == 1 for p in parsed) and \
                            [p[0] for p in parsed] == want
                        got = parsed
                elif field == "body":
                    got = got.replace("\r\n", "\n")
                    same = got == want
                else:
                    same = got == want
            if not same:
                print("%s %s: ours %r, python3 email %r" % (name, field, got, want))
                bad += 1
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3], sys.argv[4])
