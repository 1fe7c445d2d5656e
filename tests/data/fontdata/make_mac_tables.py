#!/usr/bin/python3
"""Writes the byte-to-Unicode fixtures of the Mac OS one-byte encodings that
glibc's iconv lacks, from Python's own codecs, as a second converter beside the
program's to check its tables against.

Usage: python3 tests/data/fontdata/make_mac_tables.py
Each file has one line per byte: two hex digits, a blank, then the code points
of its text as hex separated by blanks, or "-" when the byte is undefined.
"""
import os

ENCODINGS = ["mac_arabic", "mac_greek", "mac_turkish"]


def line(encoding, byte):
    try:
        text = bytes([byte]).decode(encoding)
    except UnicodeDecodeError:
        return "%02X -" % byte
    return "%02X %s" % (byte, " ".join("%04X" % ord(c) for c in text))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for encoding in ENCODINGS:
        with open(os.path.join(here, encoding + ".txt"), "w", encoding="ascii", newline="\n") as out:
            out.write("# %s from Python's codecs, written by make_mac_tables.py\n" % encoding)
            for byte in range(256):
                out.write(line(encoding, byte) + "\n")


if __name__ == "__main__":
    main()
