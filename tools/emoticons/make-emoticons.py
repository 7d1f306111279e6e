#!/usr/bin/env python3
"""Draws the chat emoticon set of resources/Quillo.bundle: static faces as 64x64 PNGs (the @2x pictures of
32-point emoticons), a few animated GIFs, and the two property lists that name them. Only the standard
library is used, so the set can be drawn again anywhere: python3 tools/emoticons/make-emoticons.py"""

import math
import os
import plistlib
import struct
import zlib

SIZE = 64
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "Quillo.bundle")

CLEAR = (0, 0, 0, 0)
FACE = (255, 204, 51, 255)
LINE = (102, 51, 0, 255)
RED = (220, 40, 60, 255)
BLUE = (60, 140, 230, 255)
WHITE = (255, 255, 255, 255)


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def fill(img, inside, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x + 0.5, y + 0.5):
                img[y][x] = colour


def disc(img, cx, cy, r, colour):
    fill(img, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)


def ring_arc(img, cx, cy, r, width, start, end, colour):
    """A stroke along the circle between two angles (degrees, 0 = right, 90 = down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return abs(d - r) <= width / 2 and start <= a <= end
    fill(img, inside, colour)


def face(img, dy=0):
    disc(img, 32, 32 + dy, 29, LINE)
    disc(img, 32, 32 + dy, 27, FACE)


def eyes(img, dy=0, r=3.5):
    disc(img, 23, 25 + dy, r, LINE)
    disc(img, 41, 25 + dy, r, LINE)


def smile(img):
    face(img); eyes(img); ring_arc(img, 32, 32, 14, 3, 30, 150, LINE)


def sad(img):
    face(img); eyes(img); ring_arc(img, 32, 54, 12, 3, 220, 320, LINE)


def grin(img):
    face(img); eyes(img)
    fill(img, lambda x, y: y >= 36 and (x - 32) ** 2 + (y - 36) ** 2 <= 14 ** 2, LINE)
    fill(img, lambda x, y: 37 <= y <= 41 and (x - 32) ** 2 + (y - 36) ** 2 <= 12 ** 2, WHITE)


def tongue(img):
    face(img); eyes(img)
    fill(img, lambda x, y: 38 <= y <= 40 and 20 <= x <= 44, LINE)
    disc(img, 36, 44, 6, RED)


def surprise(img):
    face(img); eyes(img, r=4.5); disc(img, 32, 44, 7, LINE); disc(img, 32, 44, 4.5, RED)


def sweat(img):
    face(img); eyes(img)
    fill(img, lambda x, y: 41 <= y <= 43 and 24 <= x <= 40, LINE)
    disc(img, 50, 18, 5, BLUE)
    fill(img, lambda x, y: 8 <= y <= 18 and abs(x - 50) <= (y - 8) / 2, BLUE)


def bye(img):
    smile(img)
    disc(img, 54, 46, 8, LINE); disc(img, 54, 46, 6, FACE)


def heart(img):
    def inside(x, y):
        u, v = (x - 32) / 24, -(y - 34) / 24
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    fill(img, inside, RED)


def png(img):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def lzw(indices, min_code_size):
    """GIF's variable-length LZW, emitting a clear code whenever the table fills."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    table = {(i,): i for i in range(clear)}
    size, next_code = min_code_size + 1, end + 1
    emit(clear, size)
    word = ()
    for index in indices:
        longer = word + (index,)
        if longer in table:
            word = longer
            continue
        emit(table[word], size)
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_code_size + 1, end + 1
        word = (index,)
    if word:
        emit(table[word], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(frames, delay_cs):
    palette = [CLEAR]
    for img in frames:
        for row in img:
            for px in row:
                if px[3] and px not in palette:
                    palette.append(px)
    assert len(palette) <= 16
    table = palette + [CLEAR] * (16 - len(palette))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0))
    data += b"".join(bytes(c[:3]) for c in table)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for img in frames:
        data += b"\x21\xf9\x04" + struct.pack("<BHBB", 0x09, delay_cs, 0, 0)  # transparent index 0
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        indices = [palette.index(px) if px[3] else 0 for row in img for px in row]
        packed = lzw(indices, 4)
        data += b"\x04"
        for i in range(0, len(packed), 255):
            part = packed[i:i + 255]
            data += bytes([len(part)]) + part
        data += b"\x00"
    return bytes(data + b"\x3b")


def bouncing(dys):
    frames = []
    for dy in dys:
        img = canvas(); face(img, dy); eyes(img, dy)
        ring_arc(img, 32, 32 + dy, 14, 3, 30, 150, LINE)
        frames.append(img)
    return frames


def winking():
    frames = []
    for closed in (False, True):
        img = canvas(); face(img)
        disc(img, 23, 25, 3.5, LINE)
        if closed:
            fill(img, lambda x, y: 24 <= y <= 26 and 37 <= x <= 45, LINE)
        else:
            disc(img, 41, 25, 3.5, LINE)
        ring_arc(img, 32, 32, 14, 3, 30, 150, LINE)
        frames.append(img)
    return frames


def beating():
    frames = []
    for scale in (20, 24, 20):
        img = canvas()
        def inside(x, y, s=scale):
            u, v = (x - 32) / s, -(y - 34) / s
            return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
        fill(img, inside, RED)
        frames.append(img)
    return frames


STATIC = [  # file name, comment, code
    ("e001", "微笑", "/:)", smile),
    ("e002", "难过", "/:(", sad),
    ("e003", "大笑", "/:D", grin),
    ("e004", "调皮", "/:P", tongue),
    ("e005", "惊讶", "/:O", surprise),
    ("e006", "流汗", "/:b", sweat),
    ("e007", "再见", "/:bye", bye),
    ("e008", "爱心", "/:heart", heart),
]

ANIMATED = [  # file name, comment, code ("+" reads as "&"), frames, delay in 1/100 s
    ("g001", "跳跳", "[+jump]", bouncing((0, -4, -6, -4)), 10),
    ("g002", "眨眼", "[+wink]", winking(), 40),
    ("g003", "心跳", "[+beat]", beating(), 20),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, _, _, draw in STATIC:
        img = canvas(); draw(img)
        with open(os.path.join(OUT, name + "@2x.png"), "wb") as f:
            f.write(png(img))
    for name, _, _, frames, delay in ANIMATED:
        with open(os.path.join(OUT, name + "@2x.gif"), "wb") as f:
            f.write(gif(frames, delay))
    for plist, entries in (("EmoticonInfo.plist", STATIC), ("GifEmoticonInfo.plist", ANIMATED)):
        with open(os.path.join(OUT, plist), "wb") as f:
            plistlib.dump({e[0]: [e[1], e[2]] for e in entries}, f, sort_keys=True)


if __name__ == "__main__":
    main()
