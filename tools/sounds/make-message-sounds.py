#!/usr/bin/env python3
"""Writes the two short message sounds of the application bundle as 16-bit mono linear-PCM CAF files:
"sent.caf" (a rising two-tone chirp, played for chat messages) and "sendplugin.caf" (a single soft tone,
played for plug-in notices). Only the standard library is used: python3 tools/sounds/make-message-sounds.py"""

import math
import os
import struct

RATE = 16000
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources")


def tone(parts):
    """parts: (frequency in Hz, seconds) pairs, each faded in and out over 5 ms."""
    samples = []
    for frequency, seconds in parts:
        count = int(RATE * seconds)
        fade = int(RATE * 0.005)
        for i in range(count):
            envelope = min(1.0, i / fade, (count - 1 - i) / fade)
            samples.append(int(0.4 * 32767 * envelope * math.sin(2 * math.pi * frequency * i / RATE)))
    return samples


def caf(samples):
    data = b"".join(struct.pack("<h", s) for s in samples)
    out = b"caff" + struct.pack(">HH", 1, 0)
    # Description: rate, "lpcm", flags 2 (little-endian integers), 2 bytes and 1 frame per packet, mono, 16 bits.
    out += b"desc" + struct.pack(">q", 32) + struct.pack(">d", RATE) + b"lpcm" + struct.pack(">IIIII", 2, 2, 1, 1, 16)
    out += b"data" + struct.pack(">q", 4 + len(data)) + struct.pack(">I", 0) + data
    return out


def main():
    for name, parts in (("sent.caf", [(880, 0.06), (1320, 0.08)]), ("sendplugin.caf", [(660, 0.12)])):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(caf(tone(parts)))


if __name__ == "__main__":
    main()
