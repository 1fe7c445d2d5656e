#!/usr/bin/env python3
"""Key combinations of the six Mac keyboard layouts, from the Unicode CLDR
descriptions in tools/keyboards/ (see the README and LICENSE there).

For every character that a layout types with no modifier, Shift, Option or
Option-Shift (Caps Lock off, Command and Control up), alone or through a dead
key, gives the simplest combination that types it:

  "E", "Shift-2", "Option-G", "Option-Shift-K"      one key
  "Option-E, then E", "^, then Space"               a dead key, then a key

A key is named by what it types with no modifier: "Space" for the space bar,
the capital for a letter whose Shift level types that capital, otherwise the
character itself (a dead key by its own character). The simplest combination
is a direct key before a dead key; then no modifier, Shift, Option,
Option-Shift (for a dead key first its own level, then the next key's); then
the key nearer the top left of the keyboard.

Used by tools/maketexttables.py; run alone it prints one layout's table.
Usage: python3 tools/keyboardtables.py <layout file>
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

KEYBOARD_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'keyboards')

# Text table name and CLDR description of each layout of the Keyboard menu.
LAYOUTS = [('musenglish', 'en-t-k0-osx.xml'), ('mukenglish', 'en-GB-t-k0-osx.xml'),
           ('mdutch', 'nl-t-k0-osx.xml'), ('mfrench', 'fr-t-k0-osx.xml'),
           ('mgerman', 'de-t-k0-osx.xml'), ('mspanish', 'es-t-k0-osx.xml')]

# The four shift states of the table, simplest first, each as the physical
# keys held down (the left ones, as a Mac user types them) and its prefix.
STATES = [(frozenset(), ''), (frozenset({'shiftL'}), 'Shift-'),
          (frozenset({'optL'}), 'Option-'), (frozenset({'optL', 'shiftL'}), 'Option-Shift-')]
# The same states typed with the right-hand keys; the generator makes sure
# they type the same, so that the combination holds for either hand.
RIGHT_STATES = [frozenset(), frozenset({'shiftR'}), frozenset({'optR'}), frozenset({'optR', 'shiftR'})]

ESCAPE = re.compile(r'\\u\{([0-9A-Fa-f]{1,6})\}')
ISO = re.compile(r'([A-E])([0-9]{2})')


def unescape(text):
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def set_matches(modifier_set, held):
    """Whether held (physical keys down) selects one modifier set such as
    'optL+shift+caps?': every component without '?' is down (a component
    without L or R by either side), and every key down is named by one."""
    components = [(c[:-1], True) if c.endswith('?') else (c, False) for c in modifier_set.split('+')]
    for name, optional in components:
        if not optional and not {name, name + 'L', name + 'R'} & held:
            return False
    names = {name for name, _ in components}
    for key in held:
        if key not in names and key[:-1] not in names:
            return False
    return True


def layer_for(key_maps, held):
    """The key map that the keys held down select: the first whose modifiers
    match (a key map without modifiers is the one with none held)."""
    for modifiers, keys in key_maps:
        sets = modifiers.split() if modifiers else []
        if (not sets and not held) or any(set_matches(s, held) for s in sets):
            return keys
    return None


def key_order(iso):
    """Top row first, then left to right."""
    m = ISO.fullmatch(iso)
    if not m:
        raise SystemExit('unknown key position %r' % iso)
    return ('EDCBA'.index(m.group(1)), int(m.group(2)))


def read_layout(path):
    root = ET.parse(path).getroot()
    key_maps = []
    for key_map in root.iter('keyMap'):
        keys = {}
        for m in key_map.iter('map'):
            keys[m.get('iso')] = (unescape(m.get('to')), m.get('transform') != 'no')
        key_maps.append((key_map.get('modifiers'), keys))
    transforms = {}
    for t in root.iter('transform'):
        transforms[unescape(t.get('from'))] = unescape(t.get('to'))
    return key_maps, transforms


def wanted(c):
    """A character with a table entry: one code point of the table's range
    that is no control code."""
    return len(c) == 1 and 0x20 <= ord(c) <= 0xFFFF and ord(c) != 0x7F and not 0x80 <= ord(c) < 0xA0


def key_names(base, shifted):
    """{key position: name} of every key that types one character alone; a
    letter key is named by its capital, as printed on the key cap."""
    names = {}
    for iso, (text, _) in base.items():
        if text == ' ':
            names[iso] = 'Space'
        elif len(text) == 1 and text.isprintable():
            upper = text.upper()
            is_letter = text.isalpha() and len(upper) == 1 and upper != text
            names[iso] = upper if is_letter and shifted.get(iso, ('',))[0] == upper else text
    return names


def combinations(path):
    """{code point: combination} of one layout."""
    key_maps, transforms = read_layout(path)
    layers = [layer_for(key_maps, held) for held, _ in STATES]
    if any(layer is None for layer in layers):
        raise SystemExit('%s: a shift state selects no key map' % path)
    for level, held in enumerate(RIGHT_STATES):
        if layer_for(key_maps, held) is not layers[level]:
            raise SystemExit('%s: the right-hand keys of %r type otherwise' % (path, STATES[level][1]))
    names = key_names(layers[0], layers[1])
    if len(set(names.values())) != len(names):
        raise SystemExit('%s: two keys have the same name' % path)
    if any(len(f) != 2 for f in transforms):
        raise SystemExit('%s: a dead-key sequence of other than two keys' % path)
    dead_starts = {f[0] for f in transforms}

    # (code point) -> (rank, combination); a lower rank is simpler.
    table = {}

    def offer(c, rank, combination):
        if wanted(c) and (c not in table or rank < table[c][0]):
            table[c] = (rank, combination)

    direct = []  # (level, iso, text) of every key press that types text at once
    dead = []    # (level, iso, text) of every dead key press
    for level, layer in enumerate(layers):
        for iso, (text, transforms_on) in layer.items():
            if iso not in names:
                continue  # a key that types nothing alone cannot be named
            if transforms_on and text in dead_starts:
                dead.append((level, iso, text))
            else:
                direct.append((level, iso, text))

    for level, iso, text in direct:
        offer(text, (0, level, 0, key_order(iso), (0, 0)), STATES[level][1] + names[iso])
    for level, iso, text in dead:
        for next_level, next_iso, next_text in direct:
            result = transforms.get(text + next_text)
            if result is None:
                continue
            offer(result, (1, level, next_level, key_order(iso), key_order(next_iso)),
                  '%s%s, then %s%s' % (STATES[level][1], names[iso], STATES[next_level][1], names[next_iso]))
    return {ord(c): combination.encode('utf-8') for c, (_, combination) in table.items()}


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    for code, combination in sorted(combinations(sys.argv[1]).items()):
        sys.stdout.buffer.write(b'%04X %s\n' % (code, combination))


if __name__ == '__main__':
    main()
