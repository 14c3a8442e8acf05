#!/usr/bin/python3
"""Hyphenates the words on standard input with pyphen on a Hyphen pattern
file: prints each word with '=' at every position pyphen allows.
Usage: pyphen_words.py PATTERNS LEFT RIGHT"""
import sys

import pyphen

dic = pyphen.Pyphen(filename=sys.argv[1], left=int(sys.argv[2]), right=int(sys.argv[3]))
for line in sys.stdin:
    word = line.strip()
    if word:
        print(dic.inserted(word, hyphen="="))
