#!/usr/bin/env python3
"""The sound test's records and first commands for one seed, worked out a
second time on their own: a plain reading of the rules, kept apart from the
game program's code, whose output the sound test's unit test compares with.

The image is zeros apart from the header word at 0x3FE0 (offset T), the count
of sound codes at T, the instrument word at 0x3FE4 (offset P) and the code
table entries named taken (each given a non-zero address).

  sound_test_derivation.py SEED SIZE T COUNT P TAKEN COMMANDS > golden.txt

TAKEN is a comma-separated list of entry indexes (or "-" for none). Prints
the instrument bytes changed, every record placed (entry, address, bytes) and
then COMMANDS commands (16 bytes each, the flag byte last)."""

import sys

MUL = 0x5851F42D4C957F2D
ADD = 0x14057B7EF767814F
MASK = (1 << 64) - 1
OTHERS = [0x00, 0x01, 0x02, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x06,
          0x07, 0x08, 0x09, 0x0C, 0x0D, 0x0C, 0x0D, 0x08, 0x09]


class Gen:
    def __init__(self, seed):
        self.s = seed

    def step(self):
        self.s = (self.s * MUL + ADD) & MASK
        return self.s

    def draw(self):
        return self.step() >> 33

    def bits_33_34(self):
        """One step; the state's bits 33 and 34 as a pair (0..3)."""
        return (self.step() >> 33) & 3


def note(g, high):
    out = []
    out.append((g.draw() & 0x3F) | 0x80)
    out.append((g.draw() % 48 + 36 + (0x80 if high else 0)) & 0xFF)
    if g.bits_33_34() == 0:
        out.append(0x81 + g.draw() % 3)
    out.append(g.draw() & 0x7F)
    if g.draw() % 5 == 0:
        out.append(0x01)
    out.append(g.draw() % 60 + 1)
    return out


def set_distance(track, operand_at):
    """The 2-byte operand at operand_at: distance from its end to the
    track's current end, big-endian."""
    d = len(track) - (operand_at + 2)
    track[operand_at] = (d >> 8) & 0xFF
    track[operand_at + 1] = d & 0xFF


def track(g, marked):
    w = [None] + [g.draw() for _ in range(18)]
    t = [0xC1, 0x01, w[1] & 0xFF,
         0xC2, 0x00,
         0xC4, w[2] % 60,
         0xC6, (w[3] & 0x3F) | 0x40,
         0xC8, (w[4] & 0x3F) | 0x40,
         0xDE, w[5] & 0xFF, 0xDF, w[6] & 0xFF, 0xDF, w[7] & 0xFF,
         0xDC, w[8] & 0xFF, 0xDD, w[9] & 0xFF, 0xDD, w[10] & 0xFF,
         0xC3, w[11] & 0xFF,
         0xE1, w[12] & 0x7F, 0xC5, w[13] & 0x7F, 0xE2, w[14] & 0x7F,
         0xE0, w[15] & 1, 0xE3, w[16] % 48, 0xC9, w[17] & 0x7F,
         0xE6, w[18] & 0x7F]
    if marked:
        t += [0xC7, g.draw() & 0x7F]
    t += [0xC0, 0xD3]
    t += note(g, False)
    t += [0xDB]
    db = len(t)
    t += [0, 0]
    t += note(g, True)
    t += note(g, False)
    x = g.draw() & 3
    t += [0xD7, 2 if x == 0 else x]
    set_distance(t, db)
    t += [0xCD]
    cd = len(t)
    t += [0, 0, 0xCB]
    t += note(g, False)
    t += [0xCA]
    set_distance(t, cd)
    t += note(g, False)
    t += [0xCC]
    cc = len(t)
    t += [0, 0]
    t += note(g, False)
    set_distance(t, cc)
    t += [0xCB, 0xFF]
    return t


def record(g, kind):
    if kind in (0, 1):
        w1 = g.draw()
        r = [0] * 11
        r[0] = (g.draw() & 0x0F) | 0x80
        b1 = g.draw() & 0x1F
        if g.draw() % 6 == 0:
            b1 |= 0x80
        r[1] = b1
        r[2] = 0
        r[3] = g.draw() % 120 + 1
        r[4] = 0
        r[5] = g.draw() % 100
        r[6] = g.draw() & 0x7F
        r[7] = ((g.draw() & 1) | 0x80) if w1 & 1 else 0
        r[8] = g.draw() % 60
        r[9] = g.draw() % 48 + 0x30
        r[10] = g.draw() & 0xFF
        return r
    if kind == 2:
        r = [0] * 5
        r[0] = (g.draw() % 3) | 0x90
        b1 = g.draw() & 0x1F
        if g.draw() & 3 == 0:
            b1 |= 0x80
        r[1] = b1
        r[2] = g.draw() & 0x7F
        r[3] = 0
        r[4] = g.draw() % 60
        return r
    marked = kind == 4 and g.draw() % 3 == 0
    tune = [0] * 33
    tune[0] = 0 if marked else g.draw() % 48 + 1
    for j in range(16):
        if g.bits_33_34() != 0:
            continue
        at = len(tune)
        tune[1 + 2 * j] = (at >> 8) & 0xFF
        tune[2 + 2 * j] = at & 0xFF
        tune += track(g, marked)
    return tune


def command(g, count):
    c = [0] * 16
    if g.draw() & 0x0F <= 10:
        c[0] = (count >> 8) & 0xFF
        c[1] = count & 0xFF
        count = (count + 1) & 0xFFFF
        c[6] = 0 if g.draw() % 3 == 0 else g.draw() & 7
        c[7] = g.draw() % 36
        c[8] = g.draw() % 36
        c[9] = g.draw() % 3
        c[10] = g.draw() & 0xFF
        c[11] = g.draw() % 3
        c[12] = g.draw() & 0xFF
    else:
        i = g.draw() % 19
        c[0] = 0xFF
        c[1] = OTHERS[i]
        w1 = g.draw()
        w2 = g.draw()
        c[2] = w1 & 0xFF
        c[3] = 0xFF if w2 & 1 else g.draw() & 3
        if i in (2, 3):
            c[4] = g.draw() & 0x0F
        else:
            v = g.draw()
            c[4] = (v % 3 if i == 5 else v) & 0xFF
    c[15] = 0
    return c, count


def main():
    seed, size, header, count, instruments = (int(a, 0) for a in sys.argv[1:6])
    taken = set() if sys.argv[6] == "-" else {int(a) for a in sys.argv[6].split(",")}
    commands = int(sys.argv[7])
    print("# sound test seed %d, image of %d bytes, header 0x%X, %d codes, instruments 0x%X, taken %s"
          % (seed, size, header, count, instruments, sys.argv[6]))
    for i in range(10):
        print("instrument %X 00" % (instruments + 0x145 + 8 * i))
    for i in range(10):
        print("instrument %X 80" % (instruments + 0x191 + 8 * i))
    g = Gen(seed)
    w = 0x30000
    k = 0
    for n in range(150):
        kind = g.draw() % 5
        r = record(g, kind)
        placed = None
        if w + len(r) <= size:
            for e in range(k, count):
                if e not in taken and header + 5 + 4 * e + 3 <= size:
                    placed = e
                    break
        if placed is None:
            k = count
            continue
        print("record %d %d %X %s" % (n, placed, w, "".join("%02X" % b for b in r)))
        w += len(r)
        k = placed + 1
    number = 0
    for n in range(commands):
        c, number = command(g, number)
        print("command %d %s" % (n, "".join("%02X" % b for b in c)))


main()
