#!/usr/bin/env python3
"""Writes a picture as PNG: the game's screenshots (24- or 32-bit
true-colour TGA, plain or run-length coded) or a true-colour window dump of
xwd (for what F10 cannot take: a tutorial page swallows every key).

Usage: picture_to_png.py INPUT.TGA|INPUT.xwd OUTPUT.png
Fails with a message naming the file for anything else (a paletted TGA, a
short file)."""
import struct
import sys
import zlib


def unpack_runs(path, packed, size, step):
    out = bytearray()
    at = 0
    while len(out) < size:
        if at >= len(packed):
            sys.exit(f"{path}: the pixel runs are cut short")
        head = packed[at]
        count = (head & 0x7F) + 1
        if head & 0x80:
            out += packed[at + 1:at + 1 + step] * count
            at += 1 + step
        else:
            out += packed[at + 1:at + 1 + count * step]
            at += 1 + count * step
    return bytes(out[:size])


def xwd_colours(path, data):
    """A true-colour window dump's size and a function giving the (r, g, b)
    of a point, read where asked (a caller that looks at a few points does
    not pay for every pixel)."""
    field = lambda index: struct.unpack_from(">I", data, index * 4)[0]
    header, width, height = field(0), field(4), field(5)
    byte_order, bits, line = field(7), field(11), field(12)
    masks = field(14), field(15), field(16)
    start = header + field(19) * 12
    if field(1) != 7 or field(2) != 2 or bits not in (24, 32) or len(data) < start + line * height:
        sys.exit(f"{path}: not a true-colour window dump")
    step = bits // 8
    order = "little" if byte_order == 0 else "big"

    def channel(pixel, mask):
        shift = (mask & -mask).bit_length() - 1
        return ((pixel & mask) >> shift) * 255 // (mask >> shift)

    def colour(x, y):
        at = start + y * line + x * step
        pixel = int.from_bytes(data[at:at + step], order)
        return tuple(channel(pixel, m) for m in masks)

    return width, height, colour


def read_xwd(path, data):
    width, height, colour = xwd_colours(path, data)
    rows = []
    for y in range(height):
        line_bytes = bytearray(width * 3)
        for x in range(width):
            line_bytes[x * 3:x * 3 + 3] = bytes(colour(x, y))
        rows.append(bytes(line_bytes))
    return width, height, rows


def read_tga(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) >= 100 and struct.unpack_from(">I", data, 4)[0] == 7:
        return read_xwd(path, data)
    if len(data) < 18:
        sys.exit(f"{path}: too short for a TGA header")
    id_length, colour_map, image_type = data[0], data[1], data[2]
    width, height, depth, descriptor = struct.unpack_from("<HHBB", data, 12)
    if colour_map != 0 or image_type not in (2, 10) or depth not in (24, 32):
        sys.exit(f"{path}: not a true-colour TGA (type {image_type}, {depth} bits)")
    step = depth // 8
    start = 18 + id_length
    if image_type == 10:
        data = data[:start] + unpack_runs(path, data[start:], width * height * step, step)
    if len(data) < start + width * height * step:
        sys.exit(f"{path}: the pixels are cut short")
    rows = []
    for row in range(height):
        offset = start + row * width * step
        line = bytearray(width * 3)
        for x in range(width):
            b, g, r = data[offset + x * step:offset + x * step + 3]
            line[x * 3:x * 3 + 3] = bytes((r, g, b))
        rows.append(bytes(line))
    if not descriptor & 0x20:  # bottom-up rows
        rows.reverse()
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: picture_to_png.py INPUT.TGA|INPUT.xwd OUTPUT.png")
    write_png(sys.argv[2], *read_tga(sys.argv[1]))
