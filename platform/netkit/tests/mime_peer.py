"""Describes a mail file as python3 email sees it, one line per fact:
  header<TAB>name<TAB>decoded value   (Subject, From, To, Cc, Reply-To, Message-ID)
  node<TAB>path<TAB>type/subtype<TAB>filename<TAB>sha256 of the decoded content
Container nodes (multipart/*, message/*) have "-" as content hash.
Usage: mime_peer.py FILE"""
import hashlib
import sys
from email import policy
from email.parser import BytesParser


def node(part, path, out):
    ctype = part.get_content_type()
    name = part.get_filename() or ""
    if part.is_multipart():
        out.append("node\t%s\t%s\t%s\t-" % (path, ctype, name))
        for i, child in enumerate(part.get_payload()):
            node(child, "%s.%d" % (path, i), out)
    else:
        data = part.get_payload(decode=True) or b""
        out.append("node\t%s\t%s\t%s\t%s" % (path, ctype, name, hashlib.sha256(data).hexdigest()))


def main():
    with open(sys.argv[1], "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    out = []
    for name in ("Subject", "From", "To", "Cc", "Reply-To", "Message-ID"):
        value = msg.get(name)
        if value is not None:
            if name in ("From", "To", "Cc", "Reply-To"):
                value = ",".join(str(a) for a in value.addresses)
            out.append("header\t%s\t%s" % (name, str(value)))
    node(msg, "0", out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
