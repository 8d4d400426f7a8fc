#!/usr/bin/env python3
"""Reads an xwd dump of a window (32 bits a pixel) and prints what a text test checks:
  size W H
  text X0 Y0 X1 Y1    the box of the white pixels from row TOP down ('text none': none);
                      TOP 'middle' is the window's middle row
  colour N            how many pixels have the colour RRGGBB given with --count
Usage: xwd_text.py FILE TOP [--count RRGGBB]
"""
import array
import struct
import sys


def read_xwd(path):
    """Width, height and the rows as arrays of 0xRRGGBB."""
    with open(path, "rb") as f:
        data = f.read()
    head = struct.unpack(">25I", data[:100])
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = head[7], head[11], head[12], head[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel, not 32")
    start = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        row = array.array("I", data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width])
        if (byte_order == 0) != (sys.byteorder == "little"):
            row.byteswap()
        if row and max(row) > 0xFFFFFF:  # the unused byte set: keep the colour only
            row = array.array("I", (p & 0xFFFFFF for p in row))
        rows.append(row)
    return width, height, rows


def positions(row, value):
    at = []
    i = row.index(value) if value in row else -1
    while i >= 0:
        at.append(i)
        try:
            i = row.index(value, i + 1)
        except ValueError:
            i = -1
    return at


def main(argv):
    path = argv[0]
    count = int(argv[3], 16) if len(argv) > 3 and argv[2] == "--count" else None
    width, height, rows = read_xwd(path)
    top = height // 2 if argv[1] == "middle" else int(argv[1])
    print(f"size {width} {height}")
    box = None
    for y in range(max(top, 0), height):
        xs = positions(rows[y], 0xFFFFFF)
        if xs:
            box = (xs[0], y, xs[-1], y) if box is None else (
                min(box[0], xs[0]), box[1], max(box[2], xs[-1]), y)
    print("text none" if box is None else "text %d %d %d %d" % box)
    if count is not None:
        print("colour %d" % sum(row.count(count) for row in rows))


if __name__ == "__main__":
    main(sys.argv[1:])
