#!/usr/bin/python3
"""Real text for the spelling and hyphenation peers: the Debian manual pages
of one language (manpages-de, -fr, -es; "en": the untranslated pages), rendered with mandoc, split at white
space. Usage: corpus.py LANG PAGES [--unique] [--letters]

Prints one token per line: from the first PAGES pages of section 1 in name
order, every token (or each distinct one with --unique; only tokens of
letters alone with --letters)."""
import os
import re
import subprocess
import sys

lang, pages = sys.argv[1], int(sys.argv[2])
unique = "--unique" in sys.argv
letters = "--letters" in sys.argv
folder = "/usr/share/man/man1" if lang == "en" else f"/usr/share/man/{lang}/man1"
names = sorted(n for n in os.listdir(folder) if n.endswith(".1.gz"))[:pages]
seen = set()
out = sys.stdout
for name in names:
    r = subprocess.run(["mandoc", "-T", "utf8", os.path.join(folder, name)],
                       capture_output=True, text=True, errors="replace")
    text = re.sub(".\b", "", r.stdout)  # overstrike (bold, underline)
    for tok in text.split():
        if letters and not tok.isalpha():
            continue
        if unique:
            if tok in seen:
                continue
            seen.add(tok)
        out.write(tok + "\n")
