#!/usr/bin/env python3
"""Checks the launcher and game-window pictures against what the program
expects of them. Standard library only, so it runs under any python3.

    python3 resources/check_artwork.py [images-dir]

Prints one line per problem and exits 1 if there were any.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

MASKS_555 = (0x7C00, 0x03E0, 0x001F)

# name stem -> (width, height, bits per pixel)
BUTTONS = {
    "launcher_close": (36, 36, 24),
    "launcher_official": (130, 60, 16),
    "launcher_recharge": (130, 60, 16),
    "launcher_service": (130, 60, 24),
    "launcher_forum": (130, 60, 16),
    "game_menu": (30, 30, 24),
    "game_minimize": (30, 30, 24),
    "game_maximize": (30, 30, 24),
    "game_restore": (30, 30, 24),
    "game_close": (30, 30, 24),
}
SINGLE_BMPS = {"game_titlebar.bmp": (70, 30, 24)}
# name -> (width, height, PNG colour type); 2 = RGB, 6 = RGBA
PNGS = {
    "game_logo.png": (148, 30, (2, 6)),
    "game_logo_tail.png": (9, 30, (2, 6)),
    "tray_icon.png": (16, 16, (6,)),
    "app_icon.png": (64, 64, (6,)),
    "app_icon_128.png": (128, 128, (6,)),
    "app_icon_24.png": (24, 24, (6,)),
    "app_icon_32.png": (32, 32, (6,)),
    "app_icon_48.png": (48, 48, (6,)),
    "app_icon_256.png": (256, 256, (6,)),
}

BACKGROUND = "launcher_background.png"
BG_SIZE = (1134, 691)
# (x, y, w, h) of every control the launcher places over the background.
OPAQUE_RECTS = {
    "browser": (370, 195, 675, 360),
    "close button": (1050, 60, 36, 36),
    "official button": (370, 104, 130, 60),
    "recharge button": (500, 104, 130, 60),
    "service button": (785, 104, 130, 60),
    "forum button": (915, 104, 130, 60),
    "version label": (971, 582, 80, 13),
    "test entry": (120, 584, 366, 21),
    "test button": (492, 582, 93, 25),
}
# Text and controls drawn over these spots must stay legible.
PLAIN_DARK_RECTS = ("version label", "test entry", "test button")
DARK_LIMIT = 48          # brightest channel value allowed there
PLAIN_SPREAD = 12        # max difference between channels' extremes there


def bmp_problems(data, width, height, bpp):
    if len(data) < 54 or data[:2] != b"BM":
        return ["not a BMP"]
    out = []
    file_size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    (hdr, w, h, planes, bits, comp, image_size,
     _xppm, _yppm, _used, _important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    if file_size != len(data):
        out.append("file size field %d, file is %d bytes" % (file_size, len(data)))
    if hdr != 40:
        out.append("info header is %d bytes, want 40 (BITMAPINFOHEADER)" % hdr)
    if h < 0:
        out.append("rows are stored top-down (negative height); want bottom-up")
    if (w, abs(h)) != (width, height):
        out.append("size %dx%d, want %dx%d" % (w, abs(h), width, height))
    if planes != 1:
        out.append("planes %d" % planes)
    if bits != bpp:
        out.append("%d bits per pixel, want %d" % (bits, bpp))
    want_comp = 3 if bpp == 16 else 0
    if comp != want_comp:
        out.append("compression %d, want %d" % (comp, want_comp))
    masks_len = 0
    if bpp == 16 and comp == 3:
        masks_len = 12
        masks = struct.unpack_from("<III", data, 54)
        if masks != MASKS_555:
            out.append("masks %s, want 5-5-5 %s" % (
                "/".join("%#06x" % m for m in masks), "/".join("%#06x" % m for m in MASKS_555)))
    if offset != 54 + masks_len:
        out.append("pixel offset %d, want %d" % (offset, 54 + masks_len))
    row = (width * bpp // 8 + 3) & ~3
    if len(data) - offset != row * height:
        out.append("pixel data is %d bytes, want %d" % (len(data) - offset, row * height))
    if image_size not in (0, row * height):
        out.append("biSizeImage %d, want %d" % (image_size, row * height))
    return out


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack_from(">I", data, pos + 8 + length)[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in %s chunk" % kind.decode("latin-1"))
        chunks.append((kind, body))
        pos += 12 + length
    return chunks


def png_header(chunks):
    kind, body = chunks[0]
    if kind != b"IHDR":
        raise ValueError("IHDR is not first")
    w, h, depth, ctype, _comp, _filt, interlace = struct.unpack(">IIBBBBB", body)
    return w, h, depth, ctype, interlace


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            elif ftype != 0:
                raise ValueError("unknown PNG filter %d" % ftype)
        rows.append(bytes(line))
        prev = line
    return rows


def background_problems(data):
    chunks = png_chunks(data)
    w, h, depth, ctype, interlace = png_header(chunks)
    if (w, h) != BG_SIZE:
        return ["size %dx%d, want %dx%d" % ((w, h) + BG_SIZE)]
    if ctype != 3 or depth != 8 or interlace:
        return ["want an 8-bit non-interlaced palette PNG (type 3), got type %d depth %d" % (ctype, depth)]
    found = dict((k, b) for k, b in chunks if k in (b"PLTE", b"tRNS"))
    if b"PLTE" not in found:
        return ["no palette"]
    palette = found[b"PLTE"]
    colours = [palette[i:i + 3] for i in range(0, len(palette), 3)]
    trns = found.get(b"tRNS", b"")
    alpha = [trns[i] if i < len(trns) else 255 for i in range(len(colours))]
    out = []
    partial = [i for i, a in enumerate(alpha) if a not in (0, 255)]
    if partial:
        out.append("palette entries %s are partly transparent; the window shape needs 0 or 255" % partial)
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    rows = unfilter(raw, w, h, 1)
    transparent = {i for i, a in enumerate(alpha) if a == 0}
    if not any(px in transparent for row in rows for px in row):
        out.append("no transparent pixel: the window would be a plain rectangle")
    for name, (x, y, rw, rh) in OPAQUE_RECTS.items():
        bad = sum(1 for yy in range(y, y + rh) for px in rows[yy][x:x + rw] if px in transparent)
        if bad:
            out.append("%s area has %d transparent pixels" % (name, bad))
    for name in PLAIN_DARK_RECTS:
        x, y, rw, rh = OPAQUE_RECTS[name]
        seen = [colours[px] for yy in range(y, y + rh) for px in rows[yy][x:x + rw]]
        brightest = max(max(c) for c in seen)
        spread = max(max(c[k] for c in seen) - min(c[k] for c in seen) for k in range(3))
        if brightest > DARK_LIMIT or spread > PLAIN_SPREAD:
            out.append("%s area is not plain dark (brightest %d, spread %d)" % (name, brightest, spread))
    return out


def png_problems(data, width, height, types):
    chunks = png_chunks(data)
    w, h, depth, ctype, _ = png_header(chunks)
    out = []
    if (w, h) != (width, height):
        out.append("size %dx%d, want %dx%d" % (w, h, width, height))
    if ctype not in types or depth != 8:
        out.append("colour type %d depth %d, want type %s depth 8" % (ctype, depth, "/".join(map(str, types))))
    return out


def check(folder):
    problems = []

    def report(name, issues):
        problems.extend("%s: %s" % (name, p) for p in issues)

    def read(name):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append("%s: missing" % name)
            return None
        with open(path, "rb") as f:
            return f.read()

    for stem, (w, h, bpp) in BUTTONS.items():
        states = {}
        for state in ("normal", "over", "down"):
            name = "%s_%s.bmp" % (stem, state)
            data = read(name)
            if data is not None:
                states[state] = data
                report(name, bmp_problems(data, w, h, bpp))
        if "normal" in states and "down" in states and states["normal"] != states["down"]:
            problems.append("%s_down.bmp: differs from %s_normal.bmp" % (stem, stem))
        if "normal" in states and "over" in states and states["normal"] == states["over"]:
            problems.append("%s_over.bmp: identical to normal, hover would show nothing" % stem)
    for name, (w, h, bpp) in SINGLE_BMPS.items():
        data = read(name)
        if data is not None:
            report(name, bmp_problems(data, w, h, bpp))
    for name, (w, h, types) in PNGS.items():
        data = read(name)
        if data is not None:
            try:
                report(name, png_problems(data, w, h, types))
            except ValueError as e:
                report(name, [str(e)])
    data = read(BACKGROUND)
    if data is not None:
        try:
            report(BACKGROUND, background_problems(data))
        except (ValueError, zlib.error) as e:
            report(BACKGROUND, [str(e)])
    return problems


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join(HERE, "images")
    problems = check(folder)
    for p in problems:
        print(p)
    print("artwork: %s" % ("%d problems" % len(problems) if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
