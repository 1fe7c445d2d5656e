#!/usr/bin/env python3
"""Makes the eight text tables of Resources/.

  UnicodeLC          character names from Debian's unicode-data (UnicodeData.txt,
                     NameAliases.txt and Jamo.txt in /usr/share/unicode)
  musenglish ...     key combinations of the six Mac layouts, from the Unicode
                     CLDR descriptions in tools/keyboards/ (tools/keyboardtables.py)
  windalt            Windows Alt-key codes of code pages 1252 and 437

Each line is four upper-case hex digits, a space, the value and LF. A lookup
takes the first occurrence of a key anywhere in the file, so entries whose key
also occurs inside an earlier value are moved to the front (with an empty
value when the table has none for that key), and every table is checked.

Usage: python3 tools/maketexttables.py [output folder, default Resources]
"""
import os
import re
import sys

import keyboardtables

UNICODE_DIR = '/usr/share/unicode'
KEY = re.compile(rb'(?=([0-9A-F]{4}))')

# The Hangul syllable name algorithm's short Jamo names come from Jamo.txt.
S_BASE, L_COUNT, V_COUNT, T_COUNT = 0xAC00, 19, 21, 28


def jamo_names():
    names = {}
    with open(os.path.join(UNICODE_DIR, 'Jamo.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#')[0].strip()
            if line:
                code, short = [p.strip() for p in line.split(';')]
                names[int(code, 16)] = short
    leads = [names[0x1100 + i] for i in range(L_COUNT)]
    vowels = [names[0x1161 + i] for i in range(V_COUNT)]
    trails = [''] + [names[0x11A8 + i] for i in range(T_COUNT - 1)]
    return leads, vowels, trails


def control_aliases():
    aliases = {}
    with open(os.path.join(UNICODE_DIR, 'NameAliases.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#')[0].strip()
            if not line:
                continue
            code, alias, kind = line.split(';')
            if kind == 'control':
                aliases.setdefault(int(code, 16), alias)
    return aliases


def unicode_names():
    leads, vowels, trails = jamo_names()
    aliases = control_aliases()
    names = {}
    range_start = None
    with open(os.path.join(UNICODE_DIR, 'UnicodeData.txt'), encoding='utf-8') as f:
        for line in f:
            fields = line.split(';')
            code = int(fields[0], 16)
            name = fields[1]
            if code > 0xFFFF:
                break
            if name.endswith(', First>'):
                range_start = code
                continue
            if name.endswith(', Last>'):
                kind = name[1:-len(', Last>')]
                for c in range(range_start, code + 1):
                    if kind.startswith('CJK Ideograph'):
                        names[c] = 'CJK UNIFIED IDEOGRAPH-%04X' % c
                    elif kind == 'Hangul Syllable':
                        s = c - S_BASE
                        l, v, t = s // (V_COUNT * T_COUNT), (s % (V_COUNT * T_COUNT)) // T_COUNT, s % T_COUNT
                        names[c] = 'HANGUL SYLLABLE ' + leads[l] + vowels[v] + trails[t]
                range_start = None
                continue
            if name == '<control>':
                if code in aliases:
                    names[code] = aliases[code]
                continue
            names[code] = name
    return {c: n.lower().encode('ascii') for c, n in names.items()}


def windows_alt():
    entries = {}
    # Code page 437 first, so that the Windows Latin 1 code wins where a
    # character is in both.
    for b in range(128, 256):
        entries[ord(bytes([b]).decode('cp437'))] = b'Alt+%d' % b
    for b in range(128, 256):
        try:
            c = bytes([b]).decode('cp1252')
        except UnicodeDecodeError:
            continue
        entries[ord(c)] = b'Alt+0%d' % b
    return entries


def arrange(entries):
    """The table's bytes, with each key found first at the start of its entry."""
    front = set()
    while True:
        order = sorted(front) + sorted(c for c in entries if c not in front)
        text = b''.join(b'%04X %s\n' % (c, entries.get(c, b'')) for c in order)
        misplaced = set()
        seen = set()
        for m in KEY.finditer(text):
            key = m.group(1)
            if key in seen:
                continue
            seen.add(key)
            if m.start() != 0 and text[m.start() - 1] != 0x0A:
                misplaced.add(int(key, 16))
            # A key at a line start is an entry start only when it is one.
        if not misplaced:
            return text
        if misplaced <= front:
            raise SystemExit('cannot arrange table: %s' % sorted(misplaced))
        front |= misplaced


def check(text):
    lines = text.split(b'\n')
    assert lines[-1] == b'', 'table must end with LF'
    for line in lines[:-1]:
        assert re.fullmatch(rb'[0-9A-F]{4}', line[:4]) and line[4:5] == b' ', line
        assert b'\r' not in line
        line[5:].decode('utf-8')


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'Resources')
    tables = {'UnicodeLC': unicode_names(), 'windalt': windows_alt()}
    for name, layout in keyboardtables.LAYOUTS:
        tables[name] = keyboardtables.combinations(os.path.join(keyboardtables.KEYBOARD_DIR, layout))
    for name, entries in tables.items():
        text = arrange(entries)
        check(text)
        with open(os.path.join(out_dir, name), 'wb') as f:
            f.write(text)
        print('%-11s %6d entries %8d bytes' % (name, text.count(b'\n'), len(text)))


if __name__ == '__main__':
    main()
