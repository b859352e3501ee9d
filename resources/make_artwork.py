#!/usr/bin/python3
"""Regenerates every picture in resources/images/.

Run with Debian's interpreter (it sees python3-pil):
    /usr/bin/python3 resources/make_artwork.py

Output is byte-for-byte reproducible: all randomness comes from seeded
generators, nothing writes dates, and BMPs are written by hand so no library
default can slip metadata in.
"""

import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")

FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_TITLE = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf"
FONT_PACKAGES = {FONT_CJK: "fonts-wqy-microhei", FONT_TITLE: "fonts-linuxlibertine"}

# The launcher page paints this colour; the browser well is filled with it so a
# page that loads late never flashes a different colour.
PAGE = (0x0E, 0x09, 0x05)
# Plain well behind the version label and the test controls.
STATUS = (0x15, 0x0E, 0x09)

BG_SIZE = (1134, 691)  # the launcher window's size: drawn for it, never stretched
BROWSER = (370, 195, 1045, 555)          # left, top, right, bottom (exclusive)
CLOSE_AT = (1050, 60)
CLOSE_SIZE = (36, 36)
PORTALS = [  # name, caption, position, bmp depth
    ("official", "官方网站", (370, 104), 16),
    ("recharge", "快速充值", (500, 104), 16),
    ("service", "客服中心", (785, 104), 24),
    ("forum", "游戏论坛", (915, 104), 16),
]
PORTAL_SIZE = (130, 60)
STATUS_BAND = (44, 576, 1078, 620)

Resample = getattr(Image, "Resampling", Image)
BOX, BICUBIC, LANCZOS = Resample.BOX, Resample.BICUBIC, Resample.LANCZOS


def font(path, size):
    # The basic layout engine does not depend on whether libraqm happens to be
    # installed, which keeps glyph placement identical between machines.
    return ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)


# --------------------------------------------------------------------------
# Small raster toolbox (Pillow only, so the generator needs nothing exotic)
# --------------------------------------------------------------------------

def lerp(a, b, t):
    return a + (b - a) * t


def ramp_lut(stops):
    """256-entry colour table from (position 0..1, (r, g, b)) stops."""
    lut = []
    for i in range(256):
        t = i / 255
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if t <= p1:
                u = 0 if p1 == p0 else (t - p0) / (p1 - p0)
                lut.append(tuple(int(round(lerp(a, b, u))) for a, b in zip(c0, c1)))
                break
        else:
            lut.append(stops[-1][1])
    return lut


def colorize(gray, stops):
    lut = ramp_lut(stops)
    return Image.merge("RGB", [gray.point([c[k] for c in lut]) for k in range(3)])


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def stops(*pairs):
    return [(p, hexrgb(c)) for p, c in pairs]


BRONZE = stops((0.0, "#0e0703"), (0.25, "#2e1a0c"), (0.45, "#5a3a1a"),
               (0.58, "#84592a"), (0.70, "#b2843a"), (0.84, "#e2bb68"), (1.0, "#fff0c4"))
GOLD = stops((0.0, "#3a2008"), (0.25, "#80561c"), (0.5, "#c8953a"),
             (0.7, "#edc56a"), (0.85, "#fbe39c"), (1.0, "#fffbe6"))
DARK_LEATHER = stops((0.0, "#0b0704"), (0.5, "#1a100a"), (1.0, "#2c1c10"))


def value_noise(size, cell, seed, octaves=4, persistence=0.55):
    """Smooth fractal noise in an L image, mean about 128."""
    rng = random.Random(seed)
    w, h = size
    acc, total, amp = None, 0.0, 1.0
    for _ in range(octaves):
        cell = max(2, cell)
        gw, gh = w // cell + 4, h // cell + 4
        grid = Image.new("L", (gw, gh))
        grid.putdata([rng.randrange(256) for _ in range(gw * gh)])
        layer = grid.resize((gw * cell, gh * cell), BICUBIC).crop((cell, cell, cell + w, cell + h))
        if acc is None:
            acc = layer
        else:
            acc = Image.blend(acc, layer, amp / (total + amp))
        total += amp
        amp *= persistence
        cell //= 2
    # Averaging octaves flattens the contrast; stretch it back around 128.
    return acc.point(lambda v: max(0, min(255, int(128 + (v - 128) * 2.2))))


def shift(im, dx, dy):
    out = Image.new(im.mode, im.size, 0)
    out.paste(im, (dx, dy))
    return out


def scale_l(im, gain, bias=0):
    return im.point(lambda v: max(0, min(255, int(v * gain + bias))))


def relief(mask, radius, dist, gain=1.0):
    """Signed lighting of a mask's edges (128 = flat, lit from the top left)."""
    b = mask.filter(ImageFilter.GaussianBlur(radius))
    return ImageChops.subtract(b, shift(b, dist, dist), scale=1.0 / gain, offset=128)


def add_signed(base, signed, gain=1.0):
    """base + gain * (signed - 128), clamped."""
    s = signed if gain == 1.0 else signed.point(lambda v: max(0, min(255, int(128 + (v - 128) * gain))))
    return ImageChops.add(base, s, scale=1.0, offset=-128)


def vgradient(size, top, bottom, curve=1.0):
    w, h = size
    col = Image.new("L", (1, h))
    col.putdata([int(round(lerp(top, bottom, (y / max(1, h - 1)) ** curve))) for y in range(h)])
    return col.resize((w, h))


def ss_mask(size, draw_fn, ss=4):
    """Anti-aliased mask: draw_fn(draw, S) draws at ss times the size; S scales."""
    w, h = size
    big = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(big)

    def S(*v):
        if len(v) == 1 and isinstance(v[0], (list, tuple)) and v[0] and isinstance(v[0][0], (list, tuple)):
            return [(x * ss, y * ss) for x, y in v[0]]
        return [c * ss for c in (v[0] if len(v) == 1 else v)]

    draw_fn(d, S, ss)
    return big.resize((w, h), BOX)


def poly_mask(size, *polys):
    def draw(d, S, ss):
        for p in polys:
            d.polygon(S(p), fill=255)
    return ss_mask(size, draw)


def ellipse_mask(size, cx, cy, rx, ry=None):
    ry = rx if ry is None else ry

    def draw(d, S, ss):
        d.ellipse(S(cx - rx, cy - ry, cx + rx, cy + ry), fill=255)
    return ss_mask(size, draw)


def rect_mask(size, box):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=255)
    return m


def chamfer(x0, y0, x1, y1, c):
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c),
            (x1 - c, y1), (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


def mask_sub(a, b):
    return ImageChops.subtract(a, b)


def mask_mul(a, b):
    return ImageChops.multiply(a, b)


def fill(canvas, color, mask):
    canvas.paste(Image.new("RGB", canvas.size, color), (0, 0), mask)


def metal(canvas, mask, seed, radius=2.5, dist=2, gain=2.2, base=150, grad=(40, -30),
          palette=BRONZE, grain=0.22):
    """Bevelled metal over mask: shading comes from the mask's own edges."""
    size = canvas.size
    g = vgradient(size, base + grad[0], base + grad[1])
    n = value_noise(size, 24, seed, octaves=4)
    g = add_signed(g, n, grain)
    g = add_signed(g, relief(mask, radius, dist, gain))
    g = add_signed(g, relief(mask, 0.8, 1, 1.6))
    canvas.paste(colorize(g, palette), (0, 0), mask)


def inset_shadow(canvas, hole, depth=6, strength=0.85):
    """Darkens the top/left inner edge of a recessed area."""
    inv = ImageChops.invert(hole)
    sh = shift(inv, depth // 2, depth // 2).filter(ImageFilter.GaussianBlur(depth / 2))
    sh = mask_mul(sh, hole)
    sh = scale_l(sh, strength)
    canvas.paste(Image.new("RGB", canvas.size, (0, 0, 0)), (0, 0), sh)
    # A faint warm rim on the lit lower-right lip sells the depth.
    lip = mask_mul(shift(inv, -1, -1), hole)
    canvas.paste(Image.new("RGB", canvas.size, (120, 80, 40)), (0, 0), scale_l(lip, 0.35))


def glow(canvas, mask, color, radius, strength=1.0):
    g = mask.filter(ImageFilter.GaussianBlur(radius))
    canvas.paste(Image.new("RGB", canvas.size, color), (0, 0), scale_l(g, strength))


def drop_shadow(canvas, mask, radius, dist=(2, 3), strength=0.9):
    s = shift(mask, *dist).filter(ImageFilter.GaussianBlur(radius))
    canvas.paste(Image.new("RGB", canvas.size, (0, 0, 0)), (0, 0), scale_l(s, strength))


def text_mask(size, xy, text, fnt, anchor="ms", spacing=0):
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    if spacing == 0:
        d.text(xy, text, font=fnt, fill=255, anchor=anchor)
        return m
    widths = [fnt.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = xy[0] - total / 2 if anchor[0] == "m" else xy[0]
    for ch, wd in zip(text, widths):
        d.text((x, xy[1]), ch, font=fnt, fill=255, anchor="l" + anchor[1])
        x += wd + spacing
    return m


def gold_text(canvas, mask, top, bottom, seed=7, outline=2, shadow=True, palette=GOLD, bevel=1.0):
    """Engraved-gold lettering with a dark keyline so it reads on any ground."""
    size = canvas.size
    if outline:
        ring = mask.filter(ImageFilter.MaxFilter(outline * 2 + 1))
        if shadow:
            drop_shadow(canvas, ring, 2.5, (2, 3), 0.95)
        canvas.paste(Image.new("RGB", size, (18, 9, 4)), (0, 0), ring)
    h = bottom - top
    col = []
    for y in range(size[1]):
        t = min(1.0, max(0.0, (y - top) / max(1, h)))
        # Bright band just above the middle, like polished metal under a lamp.
        v = 215 - 120 * t + 45 * math.exp(-((t - 0.38) / 0.12) ** 2)
        col.append(int(max(0, min(255, v))))
    g = Image.new("L", (1, size[1]))
    g.putdata(col)
    g = g.resize(size)
    g = add_signed(g, value_noise(size, 8, seed, 2), 0.12)
    g = add_signed(g, relief(mask, 1.0, 1, 2.5 * bevel))
    canvas.paste(colorize(g, palette), (0, 0), mask)


# --------------------------------------------------------------------------
# File writers
# --------------------------------------------------------------------------

def bmp_headers(w, h, bpp, compression, image_size, extra=b""):
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, image_size, 2835, 2835, 0, 0)
    off = 14 + len(info) + len(extra)
    filehdr = struct.pack("<2sIHHI", b"BM", off + image_size, 0, 0, off)
    return filehdr + info + extra


def bmp24_bytes(img):
    img = img.convert("RGB")
    w, h = img.size
    pad = b"\0" * ((4 - w * 3 % 4) % 4)
    r, g, b = img.split()
    bgr = Image.merge("RGB", (b, g, r)).tobytes()
    rows = [bgr[y * w * 3:(y + 1) * w * 3] + pad for y in range(h - 1, -1, -1)]
    data = b"".join(rows)
    return bmp_headers(w, h, 24, 0, len(data)) + data


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bmp555_bytes(img):
    """16-bit BI_BITFIELDS 5-5-5; ordered dither hides the 32-level banding."""
    img = img.convert("RGB")
    w, h = img.size
    px = img.load()
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            t = (BAYER4[y % 4][x % 4] + 0.5) / 16
            r, g, b = (min(31, int(c * 31 / 255 + t)) for c in px[x, y])
            row += struct.pack("<H", (r << 10) | (g << 5) | b)
        row += b"\0" * ((4 - len(row) % 4) % 4)
        out += row
    masks = struct.pack("<III", 0x7C00, 0x03E0, 0x001F)
    return bmp_headers(w, h, 16, 3, len(out), masks) + bytes(out)


WRITTEN = []


def write(name, data):
    path = os.path.join(OUT, name)
    with open(path, "wb") as f:
        f.write(data)
    WRITTEN.append(name)


def write_png(name, img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=False, compress_level=9)
    write(name, buf.getvalue())


def write_png_transparent(name, img, index):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=False, compress_level=9, transparency=index)
    write(name, buf.getvalue())


# --------------------------------------------------------------------------
# Launcher background
# --------------------------------------------------------------------------

BODY = (14, 30, 1106, 648)
FRAME_W = 14
CREST_CX = 200


def outline_parts(size):
    x0, y0, x1, y1 = BODY
    body = chamfer(x0, y0, x1, y1, 26)
    crest_top = [(34, 46), (34, 26), (58, 14), (172, 14), (CREST_CX, 2), (228, 14),
                 (342, 14), (366, 26), (366, 46)]
    # Fins on the flanks and a pendant below break the rectangle so the window
    # reads as a crafted object rather than a plain box.
    # The window resizes from its two last columns and rows, and only where
    # the picture is opaque: the right fin, the pendant and a brace in the
    # bottom-right corner reach those edges (past them, so that the edge
    # pixels are whole) to give the player a right, a bottom and a corner grip.
    W, H = size
    fin_l = [(x0 + 2, 300), (4, 340), (x0 + 2, 380)]
    fin_r = [(x1 - 2, 300), (W + 1, 330), (W + 1, 350), (x1 - 2, 380)]
    cx = (x0 + x1) // 2
    pendant = [(cx - 70, y1 - 4), (cx + 70, y1 - 4), (cx + 46, y1 + 14), (cx + 20, y1 + 24),
               (cx + 8, H + 1), (cx - 8, H + 1), (cx - 20, y1 + 24), (cx - 46, y1 + 14)]
    brace = [(x1 - 34, y1 - 4), (x1 - 4, y1 - 34), (W + 1, y1 + 14), (W + 1, H + 1),
             (x1 - 14, H + 1)]
    # Spurs at the four cut corners.
    spurs = [
        [(x0 + 10, y0 + 28), (x0 - 8, y0 - 6), (x0 + 28, y0 + 10)],
        [(x1 - 10, y0 + 28), (x1 + 6, y0 - 6), (x1 - 28, y0 + 10)],
        [(x0 + 10, y1 - 28), (x0 - 8, y1 + 12), (x0 + 28, y1 - 10)],
        [(x1 - 10, y1 - 28), (x1 + 6, y1 + 12), (x1 - 28, y1 - 10)],
    ]
    return body, crest_top, [fin_l, fin_r], pendant, spurs + [brace]


def shape_mask(size):
    body, crest_top, fins, pendant, spurs = outline_parts(size)
    m = poly_mask(size, body, crest_top, *fins, pendant, *spurs)
    x0, y0, x1, y1 = BODY
    bosses = [(x0 + 8, y0 + 8), (x1 - 8, y0 + 8), (x0 + 8, y1 - 8), (x1 - 8, y1 - 8)]
    for bx, by in bosses:
        m = ImageChops.lighter(m, ellipse_mask(size, bx, by, 13))
    return m, bosses


def painting(size, seed=11):
    """Moonlit ridge with a keep, the left-hand artwork panel."""
    w, h = size
    rng = random.Random(seed)
    sky = colorize(vgradient(size, 0, 255, 1.1),
                   stops((0.0, "#0a0508"), (0.30, "#1e0e10"), (0.55, "#4e2014"),
                         (0.70, "#96501e"), (0.80, "#d08a3a"), (1.0, "#e8a850")))
    # Moon with a wide warm halo.
    mx, my = int(w * 0.66), int(h * 0.27)
    halo = ellipse_mask(size, mx, my, 80).filter(ImageFilter.GaussianBlur(45))
    sky.paste(Image.new("RGB", size, (200, 120, 64)), (0, 0), scale_l(halo, 0.6))
    disc = ellipse_mask(size, mx, my, 30)
    moon = colorize(add_signed(vgradient(size, 230, 200), value_noise(size, 10, seed + 1, 3), 0.35),
                    stops((0.0, "#6a4830"), (0.6, "#e8c896"), (1.0, "#fff4dc")))
    glow(sky, disc, (255, 214, 150), 7, 0.9)
    sky.paste(moon, (0, 0), disc)
    # Thin clouds drifting across the moon.
    clouds = value_noise(size, 40, seed + 2, 4).point(lambda v: max(0, min(255, (v - 150) * 4)))
    clouds = mask_mul(clouds, vgradient(size, 255, 0, 0.6))
    sky.paste(Image.new("RGB", size, (70, 34, 26)), (0, 0), scale_l(clouds, 0.55))
    # Stars only where the sky is still dark.
    d = ImageDraw.Draw(sky)
    for _ in range(60):
        x, y = rng.randrange(w), rng.randrange(int(h * 0.4))
        if (x - mx) ** 2 + (y - my) ** 2 < 70 ** 2:
            continue
        v = rng.randrange(90, 210)
        d.point((x, y), fill=(v, int(v * 0.85), int(v * 0.7)))

    def ridge(base, amp, seed_, rough):
        # Midpoint displacement gives the jagged, self-similar skyline of rock.
        r = random.Random(seed_)
        n = 64
        pts = [0.0] * (n + 1)
        pts[0], pts[n] = r.uniform(-0.5, 0.5), r.uniform(-0.5, 0.5)
        step, disp = n, 1.0
        while step > 1:
            half = step // 2
            for i in range(half, n, step):
                pts[i] = (pts[i - half] + pts[i + half]) / 2 + r.uniform(-disp, disp)
            step, disp = half, disp * rough
        return [(x, base - amp * pts[min(n, int(x / w * n))] * (1 - (x / w * n) % 1)
                 - amp * pts[min(n, int(x / w * n) + 1)] * ((x / w * n) % 1)) for x in range(w + 1)]

    layers = [
        (h * 0.60, 75, 104, 0.6, "#5a2a1a", (240, 150, 80)),
        (h * 0.76, 70, 207, 0.58, "#261009", (200, 100, 50)),
        (h * 0.90, 60, 309, 0.55, "#0b0503", (150, 70, 36)),
    ]
    horizon = ellipse_mask(size, w * 0.55, h * 0.62, w * 0.8, h * 0.12).filter(ImageFilter.GaussianBlur(30))
    sky.paste(Image.new("RGB", size, (240, 150, 70)), (0, 0), scale_l(horizon, 0.5))
    for i, (base, amp, sd, rough, col, rim) in enumerate(layers):
        pts = ridge(base, amp, sd, rough)
        m = poly_mask(size, pts + [(w, h), (0, h)])
        if i == 1:
            # Keep on the middle ridge, where the eye lands after the moon.
            kx = int(w * 0.27)
            ky = int(min(y for x, y in pts[kx - 30:kx + 40])) + 8
            m = ImageChops.lighter(m, poly_mask(size, *keep_polys(kx, ky)))
        # Mist pooled at the foot of each layer lifts the one behind it.
        inv = ImageChops.invert(m)
        mist = ImageChops.subtract(m.filter(ImageFilter.GaussianBlur(18)), m)
        sky.paste(Image.new("RGB", size, (190, 104, 56)), (0, 0), scale_l(mist, 0.35))
        layer = Image.new("RGB", size, hexrgb(col))
        # Fog thins towards the ridge's base so every layer has depth.
        fog = mask_mul(vgradient(size, 0, 255, 1.0), m)
        layer.paste(Image.new("RGB", size, tuple(max(0, c // 3) for c in hexrgb(col))), (0, 0),
                    scale_l(fog, 0.6))
        sky.paste(layer, (0, 0), m)
        # Moon-lit rim along the crest line.
        rim_m = mask_mul(m, shift(inv, 0, 2))
        sky.paste(Image.new("RGB", size, rim), (0, 0), scale_l(rim_m, 0.25 if i == 0 else 0.12))
        if i == 1:
            for wx, wy in keep_windows(kx, ky):
                win = ellipse_mask(size, wx, wy, 1.2)
                glow(sky, win, (255, 150, 60), 3, 0.9)
                sky.paste(Image.new("RGB", size, (255, 206, 120)), (0, 0), win)
    # A few embers drifting up from below.
    for _ in range(14):
        x, y = rng.uniform(10, w - 10), rng.uniform(h * 0.6, h - 10)
        r = rng.uniform(0.8, 1.8)
        e = ellipse_mask(size, x, y, r)
        glow(sky, e, (255, 120, 40), 4, 0.9)
        sky.paste(Image.new("RGB", size, (255, 210, 130)), (0, 0), e)
    # Vignette keeps the frame edge dark so the bronze lip stands out.
    vig = ellipse_mask(size, w / 2, h * 0.5, w * 0.75, h * 0.7).filter(ImageFilter.GaussianBlur(40))
    return Image.composite(sky, Image.new("RGB", size, PAGE), scale_l(vig, 1.0, 90))


def keep_polys(kx, ky):
    polys = []

    def tower(cx, top, half, roof):
        polys.append([(cx - half, ky + 30), (cx - half, top), (cx, top - roof), (cx + half, top),
                      (cx + half, ky + 30)])

    tower(kx, ky - 58, 8, 18)
    tower(kx - 20, ky - 34, 6, 12)
    tower(kx + 19, ky - 40, 6, 14)
    tower(kx + 36, ky - 16, 5, 9)
    polys.append([(kx - 30, ky + 30), (kx - 30, ky - 14), (kx + 42, ky - 14), (kx + 42, ky + 30)])
    for i in range(8):
        x = kx - 30 + i * 9
        polys.append([(x, ky - 14), (x, ky - 19), (x + 5, ky - 19), (x + 5, ky - 14)])
    return polys


def keep_windows(kx, ky):
    return [(kx, ky - 44), (kx, ky - 30), (kx - 20, ky - 24), (kx + 19, ky - 28),
            (kx + 8, ky - 4), (kx - 12, ky - 2), (kx + 36, ky - 8)]


def rune_strokes(rng, cx, cy, s):
    """One angular glyph made of 2-4 strokes inside an s-sized cell."""
    pts = [(cx + dx * s / 2, cy + dy * s / 2) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    spine = [(cx, cy - s / 2), (cx, cy + s / 2)]
    strokes = [spine]
    for _ in range(rng.randint(1, 3)):
        a, b = rng.sample(pts, 2)
        if a[0] == b[0] == cx:
            continue
        strokes.append([a, b])
    return strokes


def draw_runes(canvas, box, seed, color, count, size=9, width=1):
    rng = random.Random(seed)
    m = Image.new("L", canvas.size, 0)

    def draw(d, S, ss):
        x0, y0, x1, y1 = box
        horizontal = (x1 - x0) >= (y1 - y0)
        for i in range(count):
            t = (i + 0.5) / count
            cx = lerp(x0, x1, t) if horizontal else (x0 + x1) / 2
            cy = (y0 + y1) / 2 if horizontal else lerp(y0, y1, t)
            for a, b in rune_strokes(rng, cx, cy, size):
                d.line(S(a[0], a[1], b[0], b[1]), fill=255, width=int(width * ss))
    m = ss_mask(canvas.size, draw)
    # Engraved: a dark cut with a light lower lip.
    canvas.paste(Image.new("RGB", canvas.size, (8, 4, 2)), (0, 0), scale_l(m, 0.8))
    canvas.paste(Image.new("RGB", canvas.size, color), (0, 0), scale_l(shift(m, 1, 1), 0.45))


def filigree(size, cx, cy, span):
    """Tapered scroll arms with end spirals, mirrored about cx."""
    def path_dots(d, S, pts, r0, r1):
        n = len(pts)
        for i, (x, y) in enumerate(pts):
            r = lerp(r0, r1, i / max(1, n - 1))
            d.ellipse(S(x - r, y - r, x + r, y + r), fill=255)

    def draw(d, S, ss):
        for side in (-1, 1):
            arm = []
            for i in range(160):
                t = i / 159
                arm.append((cx + side * span * 0.82 * t, cy - 5 * math.sin(t * math.pi * 2)))
            path_dots(d, S, arm, 1.5, 0.9)
            # Spiral curling back inwards at the tip.
            ex, ey = arm[-1]
            spiral = []
            for i in range(120):
                a = i / 119 * math.pi * 1.75
                r = 7 * (1 - 0.72 * i / 119)
                spiral.append((ex + side * r * math.sin(a), ey - 7 + r * math.cos(a)))
            path_dots(d, S, spiral, 0.9, 0.5)
            # Two leaves springing from the arm.
            for t, up in ((0.28, -1), (0.62, 1)):
                lx, ly = cx + side * span * 0.82 * t, cy - 5 * math.sin(t * math.pi * 2)
                leaf = []
                for i in range(30):
                    u = i / 29
                    leaf.append((lx + side * 12 * u, ly + up * (9 * u - 3 * u * u) ))
                path_dots(d, S, leaf, 1.4, 0.3)
    return ss_mask(size, draw)


def make_background():
    size = BG_SIZE
    W, H = size
    shape, bosses = shape_mask(size)
    shape = shape.point(lambda v: 255 if v >= 128 else 0)
    canvas = Image.new("RGB", size, PAGE)

    # --- Outer frame: the whole silhouette as bronze.
    metal(canvas, shape, seed=1, radius=3, dist=2, gain=2.8, base=118, grad=(28, -28))
    # A sunken groove running round the middle of the frame band.
    x0, y0, x1, y1 = BODY
    groove_o = poly_mask(size, chamfer(x0 + 10, y0 + 10, x1 - 10, y1 - 10, 22))
    groove_i = poly_mask(size, chamfer(x0 + 11, y0 + 11, x1 - 11, y1 - 11, 21))
    groove = mask_sub(groove_o, groove_i)
    fill(canvas, (26, 14, 6), scale_l(groove, 0.7))
    fill(canvas, (230, 190, 110), scale_l(mask_sub(shift(groove_i, 1, 1), groove_i), 0.25))

    # --- Inner surface: dark tooled leather.
    x0, y0, x1, y1 = BODY
    inner = poly_mask(size, chamfer(x0 + FRAME_W, y0 + FRAME_W, x1 - FRAME_W, y1 - FRAME_W, 20))
    leather_l = add_signed(vgradient(size, 150, 100), value_noise(size, 40, 3, 5), 0.5)
    leather_l = add_signed(leather_l, value_noise(size, 4, 4, 2), 0.18)
    leather = colorize(leather_l, DARK_LEATHER)
    # Faint diamond tooling across the leather.
    tool = Image.new("L", size, 0)
    td = ImageDraw.Draw(tool)
    for k in range(-H, W + H, 46):
        td.line((k, 0, k + H, H), fill=255)
        td.line((k, H, k + H, 0), fill=255)
    leather.paste(Image.new("RGB", size, (40, 26, 14)), (0, 0), scale_l(tool, 0.25))
    leather.paste(Image.new("RGB", size, (4, 2, 1)), (0, 0), scale_l(shift(tool, 1, 0), 0.3))
    canvas.paste(leather, (0, 0), inner)
    inset_shadow(canvas, inner, depth=8, strength=0.9)
    # Thin gold keyline just inside the frame.
    key_out = poly_mask(size, chamfer(x0 + FRAME_W + 5, y0 + FRAME_W + 5, x1 - FRAME_W - 5, y1 - FRAME_W - 5, 16))
    key_in = poly_mask(size, chamfer(x0 + FRAME_W + 6, y0 + FRAME_W + 6, x1 - FRAME_W - 6, y1 - FRAME_W - 6, 15))
    fill(canvas, (150, 108, 48), scale_l(mask_sub(key_out, key_in), 0.6))

    # --- Rivets along the frame.
    rivets = Image.new("L", size, 0)
    spots = [(x, y1 - 5) for x in range(70, 1060, 60)]
    spots += [(x, y) for y in range(110, 620, 60) if not 290 < y < 390 for x in (x0 + 5, x1 - 5)]
    spots += [(x, y0 + 5) for x in range(400, 1050, 60)]
    for x, y in spots:
        rivets = ImageChops.lighter(rivets, ellipse_mask(size, x, y, 2.6))
    drop_shadow(canvas, rivets, 1.2, (1, 1), 0.8)
    metal(canvas, rivets, seed=5, radius=1.2, dist=1, gain=3.0, base=165, grad=(0, 0))

    # --- Left artwork panel.
    pbox = (44, 206, 354, 556)
    pw, ph = pbox[2] - pbox[0], pbox[3] - pbox[1]
    frame_o = poly_mask(size, chamfer(pbox[0] - 6, pbox[1] - 6, pbox[2] + 6, pbox[3] + 6, 12))
    drop_shadow(canvas, frame_o, 4, (3, 4), 0.8)
    metal(canvas, frame_o, seed=6, radius=2, dist=2, gain=2.4, base=140)
    art_m = poly_mask(size, chamfer(*pbox, 8))
    canvas.paste(painting((pw, ph)), (pbox[0], pbox[1]), art_m.crop(pbox))
    inset_shadow(canvas, art_m, depth=6, strength=0.7)

    # --- Nav rail behind the portal buttons, with the middle medallion.
    rail = poly_mask(size, [(360, 98), (1051, 98), (1051, 170), (360, 170)])
    drop_shadow(canvas, rail, 4, (2, 4), 0.8)
    metal(canvas, rail, seed=8, radius=2, dist=2, gain=2.2, base=120)
    slot = rect_mask(size, (366, 102, 1049, 166))
    fill(canvas, (16, 9, 5), slot)
    inset_shadow(canvas, slot, depth=4, strength=0.8)
    middle_ornament(canvas)

    # --- Browser well.
    bx0, by0, bx1, by1 = BROWSER
    outer = poly_mask(size, chamfer(bx0 - 14, by0 - 14, bx1 + 14, by1 + 14, 12))
    drop_shadow(canvas, outer, 5, (3, 5), 0.85)
    metal(canvas, outer, seed=9, radius=2.5, dist=2, gain=2.4, base=138)
    lip = poly_mask(size, chamfer(bx0 - 7, by0 - 7, bx1 + 7, by1 + 7, 7))
    fill(canvas, (10, 6, 3), lip)
    groove = rect_mask(size, (bx0 - 3, by0 - 3, bx1 + 3, by1 + 3))
    fill(canvas, (58, 38, 18), groove)
    well = rect_mask(size, BROWSER)
    fill(canvas, PAGE, well)
    inset_shadow(canvas, lip, depth=6, strength=0.9)
    fill(canvas, PAGE, well)  # the well itself stays exactly the page colour
    corner_studs(canvas, (bx0 - 14, by0 - 14, bx1 + 14, by1 + 14))
    # Engraved runes on the frame's outer rail, above and below the well.
    draw_runes(canvas, (bx0 + 90, by1 + 7, bx1 - 90, by1 + 13), 12, (170, 120, 60), 40, 5, 1)

    # Rune column right of the well.
    draw_runes(canvas, (1066, 230, 1074, 520), 13, (120, 80, 40), 16, 10, 1.3)

    # --- Status band for version label and test controls.
    sx0, sy0, sx1, sy1 = STATUS_BAND
    band_frame = rect_mask(size, (sx0, sy0 - 4, sx1, sy1 + 4))
    metal(canvas, band_frame, seed=10, radius=1.5, dist=1, gain=2.2, base=120)
    band = rect_mask(size, STATUS_BAND)
    fill(canvas, STATUS, band)
    inset_shadow(canvas, band, depth=4, strength=0.8)
    plain = rect_mask(size, (sx0 + 6, sy0 + 4, sx1 - 6, sy1 - 4))
    fill(canvas, STATUS, plain)  # controls and the version label sit here
    # Small ornament in the unused middle of the band.
    orn = filigree(size, 778, 600, 120)
    orn = ImageChops.lighter(orn, poly_mask(size, [(778, 590), (786, 598), (778, 606), (770, 598)]))
    metal(canvas, orn, seed=14, radius=0.8, dist=1, gain=1.8, base=120, grad=(0, 0))

    # --- Corner bosses with gems, fins and pendant gems.
    for bx, by in bosses:
        boss_gem(canvas, bx, by, 11, 5)
    boss_gem(canvas, 10, 340, 8, 3.5, seed=21)
    boss_gem(canvas, 1104, 340, 8, 3.5, seed=22)
    boss_gem(canvas, W // 2, y1 + 14, 10, 6, seed=23)

    # --- Crest with the title.
    crest(canvas)

    # --- Close button socket.
    cx, cy = CLOSE_AT[0] + CLOSE_SIZE[0] / 2, CLOSE_AT[1] + CLOSE_SIZE[1] / 2
    sock = ellipse_mask(size, cx, cy, 25)
    drop_shadow(canvas, sock, 3, (2, 3), 0.8)
    metal(canvas, sock, seed=15, radius=2, dist=2, gain=2.4, base=140)
    well_c = rect_mask(size, (CLOSE_AT[0] - 1, CLOSE_AT[1] - 1,
                              CLOSE_AT[0] + CLOSE_SIZE[0] + 1, CLOSE_AT[1] + CLOSE_SIZE[1] + 1))
    fill(canvas, (12, 7, 4), mask_mul(well_c, ellipse_mask(size, cx, cy, 20)))

    # --- Top band: a long engraved line with the game's Chinese name.
    top_band(canvas)

    # The window edge cannot be anti-aliased (alpha is all or nothing), so a
    # dark keyline keeps the stair-stepped silhouette from glinting.
    edge = ImageChops.subtract(shape, shape.filter(ImageFilter.MinFilter(3)))
    fill(canvas, (30, 16, 7), scale_l(edge, 0.8))
    return canvas, shape


def corner_studs(canvas, box):
    x0, y0, x1, y1 = box
    m = Image.new("L", canvas.size, 0)
    for x, y in ((x0 + 6, y0 + 6), (x1 - 6, y0 + 6), (x0 + 6, y1 - 6), (x1 - 6, y1 - 6)):
        m = ImageChops.lighter(m, poly_mask(canvas.size, [(x, y - 6), (x + 6, y), (x, y + 6), (x - 6, y)]))
    drop_shadow(canvas, m, 1.5, (1, 2), 0.8)
    metal(canvas, m, seed=31, radius=1, dist=1, gain=3, base=170, grad=(0, 0), palette=GOLD)


def boss_gem(canvas, x, y, r, gr, seed=20):
    size = canvas.size
    boss = ellipse_mask(size, x, y, r)
    drop_shadow(canvas, boss, 2, (1, 2), 0.7)
    metal(canvas, boss, seed=seed, radius=1.5, dist=1, gain=2.6, base=150, grad=(20, -20))
    gem = ellipse_mask(size, x, y, gr)
    g = vgradient(size, 60, 220)
    g = add_signed(g, relief(gem, 1.0, 1, -2.0))
    canvas.paste(colorize(g, stops((0, "#1a0202"), (0.5, "#7a0e0a"), (0.8, "#d03018"), (1.0, "#ff9a6a"))),
                 (0, 0), gem)
    spark = ellipse_mask(size, x - gr * 0.35, y - gr * 0.35, max(0.8, gr * 0.28))
    canvas.paste(Image.new("RGB", size, (255, 230, 200)), (0, 0), spark)


def middle_ornament(canvas):
    size = canvas.size
    cx, cy = 707, 134
    arms = filigree(size, cx, cy + 4, 66)
    drop_shadow(canvas, arms, 1.5, (1, 2), 0.9)
    metal(canvas, arms, seed=16, radius=0.8, dist=1, gain=2.0, base=160, palette=GOLD, grad=(20, -20))
    ring = ellipse_mask(size, cx, cy, 27)
    drop_shadow(canvas, ring, 3, (2, 3), 0.9)
    metal(canvas, ring, seed=17, radius=2, dist=2, gain=2.6, base=150)
    face = ellipse_mask(size, cx, cy, 20)
    g = add_signed(vgradient(size, 70, 30), value_noise(size, 6, 18, 2), 0.3)
    canvas.paste(colorize(g, stops((0, "#0a0504"), (0.5, "#2a0c08"), (1, "#6a1a10"))), (0, 0), face)
    inset_shadow(canvas, face, depth=4, strength=0.7)
    z = text_mask(size, (cx, cy + 1), "Z", font(FONT_TITLE, 30), anchor="mm")
    glow(canvas, z, (230, 120, 40), 4, 0.6)
    gold_text(canvas, z, cy - 11, cy + 11, outline=1, shadow=False)


def crest(canvas):
    size = canvas.size
    cx = CREST_CX
    plate = [(36, 46), (36, 26), (58, 14), (172, 14), (cx, 2), (228, 14), (342, 14), (364, 26),
             (364, 170), (246, 184), (cx, 212), (154, 184), (36, 170)]
    pm = poly_mask(size, plate)
    drop_shadow(canvas, pm, 6, (3, 6), 0.95)
    metal(canvas, pm, seed=40, radius=3, dist=2, gain=2.6, base=150)
    face_pts = [(48, 52), (48, 32), (64, 24), (176, 24), (cx, 14), (224, 24), (336, 24), (352, 32),
                (352, 162), (242, 174), (cx, 198), (158, 174), (48, 162)]
    face = poly_mask(size, face_pts)
    g = add_signed(vgradient(size, 40, 110), value_noise(size, 30, 41, 4), 0.45)
    face_img = colorize(g, stops((0, "#080403"), (0.45, "#1e0c08"), (0.8, "#3e1810"), (1, "#5a2616")))
    canvas.paste(face_img, (0, 0), face)
    # Warm light from behind the letters.
    halo = ellipse_mask(size, cx, 100, 130, 44).filter(ImageFilter.GaussianBlur(24))
    canvas.paste(Image.new("RGB", size, (150, 60, 24)), (0, 0), mask_mul(scale_l(halo, 0.55), face))
    inset_shadow(canvas, face, depth=7, strength=0.9)
    # Inner gold keyline.
    kl_o = poly_mask(size, [(56, 56), (56, 36), (68, 30), (178, 30), (cx, 21), (222, 30), (332, 30),
                            (344, 36), (344, 156), (240, 167), (cx, 189), (160, 167), (56, 156)])
    kl_i = poly_mask(size, [(57.5, 56), (57.5, 37), (68.5, 31.5), (178.5, 31.5), (cx, 22.8), (221.5, 31.5),
                            (331.5, 31.5), (342.5, 37), (342.5, 154.6), (239.6, 165.5), (cx, 187.2),
                            (160.4, 165.5), (57.5, 154.6)])
    fill(canvas, (196, 150, 70), scale_l(mask_sub(kl_o, kl_i), 0.8))
    # Gem at the peak.
    boss_gem(canvas, cx, 24, 7, 4.5, seed=42)
    # Title.
    title = text_mask(size, (cx, 122), "ZARVOK", font(FONT_TITLE, 66), anchor="ms", spacing=3)
    glow(canvas, title, (220, 110, 40), 10, 0.5)
    gold_text(canvas, title, 76, 122, seed=43, outline=2)
    # Subtitle flanked by rules.
    sub_f = font(FONT_CJK, 17)
    sub = text_mask(size, (cx, 152), "扎尔沃克", sub_f, anchor="ms", spacing=7)
    rules = poly_mask(size, [(90, 145), (150, 144), (156, 145), (150, 146)],
                      [(310, 145), (250, 144), (244, 145), (250, 146)])
    dots = ImageChops.lighter(poly_mask(size, [(84, 145), (88, 141), (92, 145), (88, 149)]),
                              poly_mask(size, [(308, 145), (312, 141), (316, 145), (312, 149)]))
    fill(canvas, (190, 140, 64), ImageChops.lighter(rules, dots))
    canvas.paste(Image.new("RGB", size, (0, 0, 0)), (0, 0), scale_l(shift(sub, 1, 1), 0.9))
    fill(canvas, (236, 206, 150), sub)


def top_band(canvas):
    size = canvas.size
    y = 62
    line = poly_mask(size, [(390, y), (700, y - 1), (1010, y), (700, y + 1)])
    fill(canvas, (120, 84, 38), scale_l(line, 0.8))
    draw_runes(canvas, (400, y + 8, 676, y + 20), 19, (150, 104, 52), 25, 7, 1)
    draw_runes(canvas, (724, y + 8, 1000, y + 20), 20, (150, 104, 52), 25, 7, 1)
    line2 = poly_mask(size, [(390, y + 28), (700, y + 27), (1010, y + 28), (700, y + 29)])
    fill(canvas, (120, 84, 38), scale_l(line2, 0.8))
    diamond = poly_mask(size, [(700, y + 4), (710, y + 14), (700, y + 24), (690, y + 14)],
                        [(680, y + 14), (688, y + 12), (688, y + 16)], [(720, y + 14), (712, y + 12), (712, y + 16)])
    metal(canvas, diamond, seed=50, radius=0.8, dist=1, gain=2.5, base=170, grad=(0, 0), palette=GOLD)


def to_palette(rgb, shape, keys, detail_boxes):
    """255 opaque colours plus index 255 as the only (fully) transparent entry."""
    colours = list(keys)
    # The small bright areas (moon, gems, lettering) would get few entries from
    # a global median cut, so they get a share of their own.
    probes = [(rgb, 190)] + [(rgb.crop(box), n) for box, n in detail_boxes]
    for src, n in probes:
        pal = src.quantize(colors=n, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).getpalette()[:n * 3]
        for i in range(0, len(pal), 3):
            c = tuple(pal[i:i + 3])
            if c not in colours:
                colours.append(c)
    colours = colours[:255]
    q = Image.frombytes("P", rgb.size, error_diffuse(rgb, shape, colours))
    q.putpalette([v for c in colours + [(0, 0, 0)] * (256 - len(colours)) for v in c])
    return q


def error_diffuse(rgb, shape, colours):
    """Serpentine Floyd-Steinberg onto colours, exact nearest match.

    Pillow's own palette mapping goes through a coarse colour cache, which
    turns flat areas into speckle; here a flat area in a palette colour stays
    exactly that colour (the program relies on the browser well and the
    status band being plain), and the moon and glows dither smoothly.
    """
    w, h = rgb.size
    src = rgb.tobytes()
    opaque = shape.tobytes()
    out = bytearray(b"\xff" * (w * h))
    cache = {}
    exact = {bytes(c): i for i, c in reversed(list(enumerate(colours)))}

    def nearest(r, g, b):
        best, bd = 0, 1 << 30
        for i, (cr, cg, cb) in enumerate(colours):
            d = 2 * (r - cr) ** 2 + 4 * (g - cg) ** 2 + 3 * (b - cb) ** 2
            if d < bd:
                best, bd = i, d
        return best

    cur = [0.0] * (3 * (w + 2))
    for y in range(h):
        nxt = [0.0] * (3 * (w + 2))
        step = 1 if y % 2 == 0 else -1
        xs = range(w) if step == 1 else range(w - 1, -1, -1)
        row = y * w
        for x in xs:
            i = row + x
            if not opaque[i]:
                continue
            e = 3 * (x + 1)
            k = exact.get(src[3 * i:3 * i + 3])
            if k is not None:
                # Flat areas in a palette colour absorb no error, so they
                # stay perfectly plain right up to their edges.
                out[i] = k
                continue
            r = min(255, max(0, int(src[3 * i] + cur[e] + 0.5)))
            g = min(255, max(0, int(src[3 * i + 1] + cur[e + 1] + 0.5)))
            b = min(255, max(0, int(src[3 * i + 2] + cur[e + 2] + 0.5)))
            key = (r << 16) | (g << 8) | b
            k = cache.get(key)
            if k is None:
                k = cache[key] = nearest(r, g, b)
            out[i] = k
            cr, cg, cb = colours[k]
            for c, err in enumerate((r - cr, g - cg, b - cb)):
                if err:
                    cur[e + 3 * step + c] += err * 0.4375
                    nxt[e - 3 * step + c] += err * 0.1875
                    nxt[e + c] += err * 0.3125
                    nxt[e + 3 * step + c] += err * 0.0625
        cur = nxt
    return bytes(out)


# --------------------------------------------------------------------------
# Launcher buttons
# --------------------------------------------------------------------------

def icon_mask(kind, size, box):
    """Small line icons for the portal buttons, drawn anti-aliased."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = (x1 - x0) / 2

    def draw(d, S, ss):
        lw = int(2 * ss)
        if kind == "official":      # a banner on a pole, the house flag
            d.line(S(x0 + 3, y0, x0 + 3, y1), fill=255, width=lw)
            d.polygon(S([(x0 + 4, y0 + 1), (x1, y0 + 3), (x1 - 4, y0 + 7.5), (x1, y0 + 12),
                         (x0 + 4, y0 + 12)]), fill=255)
        elif kind == "recharge":    # a faceted gem
            d.polygon(S([(cx - r, cy - 3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8),
                         (cx + r, cy - 3), (cx, cy + r)]), fill=255)
            d.line(S(cx - r, cy - 3, cx + r, cy - 3), fill=0, width=int(1.2 * ss))
            d.line(S(cx - r * 0.25, cy - 3, cx, cy + r - 2), fill=0, width=int(1.2 * ss))
            d.line(S(cx + r * 0.25, cy - 3, cx, cy + r - 2), fill=0, width=int(1.2 * ss))
        elif kind == "service":     # a headset: someone answers
            d.arc(S(x0 + 1, y0 + 1, x1 - 1, y1 + 3), 180, 360, fill=255, width=lw)
            d.rounded_rectangle(S(x0, cy - 1, x0 + 5, cy + 7), radius=1.5 * ss, fill=255)
            d.rounded_rectangle(S(x1 - 5, cy - 1, x1, cy + 7), radius=1.5 * ss, fill=255)
            d.arc(S(x0 + 3, cy - 4, x1 - 3, y1 + 1), 50, 110, fill=255, width=int(1.4 * ss))
            d.ellipse(S(cx - 4, y1 - 3, cx, y1 + 1), fill=255)
        elif kind == "forum":       # two speech shields
            d.rounded_rectangle(S(x0, y0 + 1, x1 - 5, y1 - 7), radius=3 * ss, fill=255)
            d.polygon(S([(x0 + 4, y1 - 8), (x0 + 3, y1 - 2), (x0 + 10, y1 - 8)]), fill=255)
            d.rounded_rectangle(S(x0 + 6, y0 + 7, x1, y1 - 2), radius=3 * ss, fill=0)
            d.rounded_rectangle(S(x0 + 8, y0 + 9, x1, y1 - 2), radius=2 * ss, fill=255)
            d.polygon(S([(x1 - 4, y1 - 3), (x1 - 2, y1 + 2), (x1 - 9, y1 - 3)]), fill=255)
    return ss_mask(size, draw, ss=8)


def portal_button(bg, pos, kind, caption, hover):
    w, h = PORTAL_SIZE
    size = (w, h)
    base = bg.crop((pos[0], pos[1], pos[0] + w, pos[1] + h)).convert("RGB")
    plate = poly_mask(size, chamfer(0, 0, w, h, 7))
    c = base.copy()
    metal(c, plate, seed=60 + len(kind), radius=1.6, dist=1, gain=2.6,
          base=170 if hover else 140, grad=(30, -30))
    face = poly_mask(size, chamfer(4, 4, w - 4, h - 4, 5))
    if hover:
        pal = stops((0, "#1a0806"), (0.45, "#5a1c10"), (0.8, "#9a3a18"), (1, "#d86a28"))
        top, bot = 150, 60
    else:
        pal = stops((0, "#0c0504"), (0.45, "#2c100a"), (0.8, "#521e10"), (1, "#7a3418"))
        top, bot = 120, 40
    g = add_signed(vgradient(size, top, bot), value_noise(size, 10, 61, 3), 0.3)
    c.paste(colorize(g, pal), (0, 0), face)
    # Sheen across the upper half.
    sheen = poly_mask(size, [(4, 4), (w - 4, 4), (w - 4, 20), (4, 28)])
    sheen = mask_mul(sheen, face)
    c.paste(Image.new("RGB", size, (255, 200, 140)), (0, 0), scale_l(sheen, 0.10 if hover else 0.06))
    inset_shadow(c, face, depth=4, strength=0.7)
    kl_o = poly_mask(size, chamfer(7, 7, w - 7, h - 7, 3))
    kl_i = poly_mask(size, chamfer(8, 8, w - 8, h - 8, 2.6))
    fill(c, (220, 170, 80) if hover else (160, 116, 52), scale_l(mask_sub(kl_o, kl_i), 0.7))

    f = font(FONT_CJK, 18)
    tw = sum(f.getlength(ch) for ch in caption) + 2 * 3
    icon_w = 18
    gap = 7
    left = (w - (icon_w + gap + tw)) / 2
    icon = icon_mask(kind, size, (left, 21, left + icon_w, 39))
    txt = text_mask(size, (left + icon_w + gap, 37), caption, f, anchor="ls", spacing=2)
    if hover:
        glow(c, ImageChops.lighter(icon, txt), (255, 150, 60), 5, 0.7)
    for m in (icon, txt):
        c.paste(Image.new("RGB", size, (0, 0, 0)), (0, 0), scale_l(shift(m, 1, 1).filter(ImageFilter.MaxFilter(3)), 0.8))
    gold_text(c, icon, 21, 39, outline=0, shadow=False, bevel=0.6)
    fill(c, (255, 242, 208) if hover else (240, 214, 160), txt)
    return c


def close_button(bg, hover):
    w, h = CLOSE_SIZE
    size = (w, h)
    c = bg.crop((CLOSE_AT[0], CLOSE_AT[1], CLOSE_AT[0] + w, CLOSE_AT[1] + h)).convert("RGB")
    cx, cy = w / 2, h / 2
    ring = ellipse_mask(size, cx, cy, 17)
    metal(c, ring, seed=70, radius=1.5, dist=1, gain=2.6, base=175 if hover else 145, grad=(35, -35))
    face = ellipse_mask(size, cx, cy, 13)
    if hover:
        pal = stops((0, "#200404"), (0.5, "#8a1a10"), (1, "#f06a30"))
    else:
        pal = stops((0, "#0a0303"), (0.5, "#4a0e08"), (1, "#a03418"))
    g = vgradient(size, 40, 230)
    c.paste(colorize(g, pal), (0, 0), face)
    inset_shadow(c, face, depth=3, strength=0.6)

    def draw(d, S, ss):
        k = 5.2
        d.line(S(cx - k, cy - k, cx + k, cy + k), fill=255, width=int(3 * ss))
        d.line(S(cx - k, cy + k, cx + k, cy - k), fill=255, width=int(3 * ss))
    x = ss_mask(size, draw, ss=8)
    c.paste(Image.new("RGB", size, (0, 0, 0)), (0, 0), scale_l(shift(x, 1, 1), 0.8))
    if hover:
        glow(c, x, (255, 200, 120), 3, 0.6)
    fill(c, (255, 246, 220) if hover else (236, 208, 150), x)
    return c


# --------------------------------------------------------------------------
# Game window chrome
# --------------------------------------------------------------------------

BAR_H = 30


def bar_column(bright=0.0):
    """The title bar's rows, shared by every piece so their seams vanish."""
    rows = []
    for y in range(BAR_H):
        t = y / (BAR_H - 2)
        r = lerp(104, 58, t) + bright * 46
        g = lerp(26, 12, t) + bright * 18
        b = lerp(22, 10, t) + bright * 10
        rows.append((int(r), int(g), int(b)))
    rows[0] = tuple(min(255, int(v * 1.28)) for v in rows[1])   # lit top edge
    rows[BAR_H - 2] = (40, 8, 6)                                 # shadow above the gold
    rows[BAR_H - 1] = (200, 150, 66)                             # gold bottom line
    return rows


def bar_image(width, bright=0.0):
    col = Image.new("RGB", (1, BAR_H))
    col.putdata(bar_column(bright))
    return col.resize((width, BAR_H))


LOGO_GLOW = 0.55
HAIRLINE = {14: 0.75, 15: 0.35}   # row -> strength; two rows read as one soft line
HAIRLINE_RGB = (214, 164, 78)


def logo_rows(glow_amount, line_amount):
    """Bar rows lifted by a warm glow and crossed by a gold hairline.

    The tail runs both amounts from the logo's values down to 0 (the plain
    bar). Every column depends on the amounts alone, so stretching the tail
    sideways only slows the fade and never distorts a shape.
    """
    base = bar_column()
    lifted = bar_column(LOGO_GLOW * glow_amount)
    out = []
    for y, (a, b) in enumerate(zip(base, lifted)):
        c = b if 0 < y < BAR_H - 2 else a
        k = HAIRLINE.get(y, 0) * line_amount
        out.append(tuple(int(round(lerp(v, g, k))) for v, g in zip(c, HAIRLINE_RGB)))
    return out


def column_image(rows, width):
    col = Image.new("RGB", (1, len(rows)))
    col.putdata(rows)
    return col.resize((width, len(rows)))


def game_logo():
    w, h = 148, BAR_H
    size = (w, h)
    c = column_image(logo_rows(1, 0), w)
    ttf = font(FONT_TITLE, 19)
    text_end = 34 + int(math.ceil(sum(ttf.getlength(ch) for ch in "ZARVOK") + 5))
    # The hairline starts at a small gold lozenge after the name and runs on
    # into the tail.
    line_from = text_end + 13
    c.paste(column_image(logo_rows(1, 1), w - line_from), (line_from, 0))
    em = emblem((24, 28), small=True)
    c.paste(em, (5, 1), em)
    t = text_mask(size, (34, 21), "ZARVOK", ttf, anchor="ls", spacing=1)
    gold_text(c, t, 8, 21, seed=80, outline=1, shadow=False, bevel=0.7)
    lx = text_end + 9
    d = poly_mask(size, [(lx, 10), (lx + 5, 14.5), (lx, 19), (lx - 5, 14.5)])
    metal(c, d, seed=81, radius=0.6, dist=1, gain=2.0, base=190, grad=(0, 0), palette=GOLD)
    return c


def game_logo_tail():
    w, h = 9, BAR_H
    img = Image.new("RGB", (w, h))
    for x in range(w):
        t = x / (w - 1)
        # Smoothstep, so the joins with the logo and with the bar have no kink.
        f = 1 - t * t * (3 - 2 * t)
        img.paste(column_image(logo_rows(f, f), 1), (x, 0))
    return img


def glyph(kind, size):
    w, h = size
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    cx, cy = w // 2, 14
    if kind == "menu":
        for dy in (-4, 0, 4):
            d.rectangle((cx - 6, cy + dy - 1, cx + 5, cy + dy), fill=255)
    elif kind == "minimize":
        d.rectangle((cx - 5, cy + 3, cx + 4, cy + 4), fill=255)
    elif kind == "maximize":
        d.rectangle((cx - 5, cy - 5, cx + 4, cy + 4), outline=255)
        d.rectangle((cx - 5, cy - 5, cx + 4, cy - 4), fill=255)
    elif kind == "restore":
        d.rectangle((cx - 3, cy - 6, cx + 5, cy + 2), outline=255)
        d.rectangle((cx - 3, cy - 6, cx + 5, cy - 5), fill=255)
        d.rectangle((cx - 6, cy - 3, cx + 2, cy + 5), fill=0)
        d.rectangle((cx - 6, cy - 3, cx + 2, cy + 5), outline=255)
        d.rectangle((cx - 6, cy - 3, cx + 2, cy - 2), fill=255)
    elif kind == "close":
        def draw(dd, S, ss):
            k = 4.6
            dd.line(S(cx - k, cy - k, cx + k, cy + k), fill=255, width=int(1.9 * ss))
            dd.line(S(cx - k, cy + k, cx + k, cy - k), fill=255, width=int(1.9 * ss))
        m = ss_mask(size, draw, ss=8)
    return m


def bar_button(kind, hover):
    size = (BAR_H, BAR_H)
    c = bar_image(BAR_H)
    if hover:
        lit = bar_image(BAR_H, 0.75 if kind != "close" else 0.0)
        if kind == "close":
            col = Image.new("RGB", (1, BAR_H))
            rows = []
            for y in range(BAR_H):
                t = y / (BAR_H - 2)
                rows.append((int(lerp(196, 128, t)), int(lerp(44, 20, t)), int(lerp(30, 14, t))))
            col.putdata(rows)
            lit = col.resize(size)
        area = Image.new("L", size, 0)
        ImageDraw.Draw(area).rectangle((0, 0, BAR_H - 1, BAR_H - 3), fill=255)
        c.paste(lit, (0, 0), area)
        # Soft warm bloom under the glyph.
        glow(c, ellipse_mask(size, 15, 14, 6), (255, 150, 80), 6, 0.35)
    m = glyph(kind, size)
    c.paste(Image.new("RGB", size, (20, 4, 2)), (0, 0), scale_l(shift(m, 1, 1), 0.7))
    fill(c, (255, 244, 214) if hover else (226, 198, 160), m)
    return c


# --------------------------------------------------------------------------
# Icons
# --------------------------------------------------------------------------

def shield_points(w, h, pad):
    """Heater shield outline inside a w x h box."""
    x0, y0, x1, y1 = pad, pad, w - pad, h - pad
    cx = w / 2
    top = y0 + (y1 - y0) * 0.04
    pts = [(x0, top), (cx - (x1 - x0) * 0.18, y0), (cx, y0 + (y1 - y0) * 0.04),
           (cx + (x1 - x0) * 0.18, y0), (x1, top)]
    side_end = y0 + (y1 - y0) * 0.42
    pts.append((x1, side_end))
    for i in range(1, 21):
        t = i / 20
        # Quadratic curve from the flank down to the point.
        px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * x1 + t * t * cx
        py = (1 - t) ** 2 * side_end + 2 * (1 - t) * t * (y0 + (y1 - y0) * 0.80) + t * t * y1
        pts.append((px, py))
    left = [(w - x, y) for x, y in reversed(pts[6:-1])]
    pts += left
    pts.append((x0, side_end))
    return pts


def along(poly, count):
    """count points spread evenly by arc length around a closed polygon."""
    segs = list(zip(poly, poly[1:] + poly[:1]))
    lens = [math.dist(p, q) for p, q in segs]
    total = sum(lens)
    out = []
    for i in range(count):
        target = (i + 0.5) * total / count
        for (p, q), ln in zip(segs, lens):
            if target <= ln:
                u = target / ln if ln else 0
                out.append((lerp(p[0], q[0], u), lerp(p[1], q[1], u)))
                break
            target -= ln
    return out


APP_ICON_THEME_SIZES = (24, 32, 48, 256)


def emblem(size, small=False, seed=90):
    """Gold Z on a dark rune shield, RGBA. Drawn big and reduced for softness."""
    w, h = size
    k = 8 if max(size) < 64 else 4
    W, H = w * k, h * k
    big = (W, H)
    outer = poly_mask(big, shield_points(W, H, W * 0.03))
    rim_w = max(W * 0.075, 1.6 * k)
    inner = poly_mask(big, shield_points(W, H, W * 0.03 + rim_w))
    c = Image.new("RGB", big, (0, 0, 0))
    metal(c, outer, seed=seed, radius=W * 0.012 + 1, dist=max(1, int(W * 0.008)), gain=2.6,
          base=160, grad=(40, -40), palette=GOLD if small else BRONZE, grain=0.1)
    g = add_signed(vgradient(big, 110, 40), value_noise(big, max(4, W // 16), seed + 1, 4), 0.4)
    c.paste(colorize(g, stops((0, "#060302"), (0.5, "#1c100c"), (0.85, "#3a2418"), (1, "#5a3a24"))),
            (0, 0), inner)
    inset_shadow(c, inner, depth=max(2, int(W * 0.03)), strength=0.8)
    if not small and w >= 48:
        rng = random.Random(seed)
        rm = Image.new("L", big, 0)
        d = ImageDraw.Draw(rm)
        ring = shield_points(W, H, W * 0.03 + rim_w * 2.2)
        for x, y in along(ring, 22):
            for a, b in rune_strokes(rng, x, y, W * 0.05):
                d.line((a[0], a[1], b[0], b[1]), fill=255, width=max(1, int(W * 0.009)))
        rm = mask_mul(rm, inner)
        c.paste(Image.new("RGB", big, (150, 96, 44)), (0, 0), scale_l(rm, 0.55))
        glow(c, rm, (200, 90, 30), W * 0.01, 0.3)
    zf = font(FONT_TITLE, int(H * (0.66 if small else 0.58)))
    z = text_mask(big, (W / 2, H * 0.47), "Z", zf, anchor="mm")
    if small:
        z = z.filter(ImageFilter.MaxFilter(2 * max(1, k // 4) + 1))
    glow(c, z, (255, 120, 30), W * 0.04, 0.5)
    gold_text(c, z, int(H * 0.2), int(H * 0.75), seed=seed + 2, outline=max(1, int(W * 0.012)),
              shadow=True, bevel=1.2)
    c = c.resize(size, LANCZOS)
    a = outer.resize(size, BOX)
    out = c.convert("RGBA")
    out.putalpha(a)
    return out


# --------------------------------------------------------------------------

def main():
    missing = [p for p in FONT_PACKAGES if not os.path.exists(p)]
    if missing:
        sys.exit("missing fonts; install: apt-get install "
                 + " ".join(FONT_PACKAGES[p] for p in missing))
    os.makedirs(OUT, exist_ok=True)

    rgb, shape = make_background()
    bg = to_palette(rgb, shape, [PAGE, STATUS], [((44, 206, 354, 556), 56), ((36, 2, 364, 212), 30)])
    write_png_transparent("launcher_background.png", bg, 255)
    bg_rgb = bg.convert("RGB")

    normal = bmp24_bytes(close_button(bg_rgb, False))
    write("launcher_close_normal.bmp", normal)
    write("launcher_close_over.bmp", bmp24_bytes(close_button(bg_rgb, True)))
    write("launcher_close_down.bmp", normal)

    for kind, caption, pos, depth in PORTALS:
        enc = bmp555_bytes if depth == 16 else bmp24_bytes
        normal = enc(portal_button(bg_rgb, pos, kind, caption, False))
        write("launcher_%s_normal.bmp" % kind, normal)
        write("launcher_%s_over.bmp" % kind, enc(portal_button(bg_rgb, pos, kind, caption, True)))
        write("launcher_%s_down.bmp" % kind, normal)

    write("game_titlebar.bmp", bmp24_bytes(bar_image(70)))
    write_png("game_logo.png", game_logo())
    write_png("game_logo_tail.png", game_logo_tail())
    for kind in ("menu", "minimize", "maximize", "restore", "close"):
        normal = bmp24_bytes(bar_button(kind, False))
        write("game_%s_normal.bmp" % kind, normal)
        write("game_%s_over.bmp" % kind, bmp24_bytes(bar_button(kind, True)))
        write("game_%s_down.bmp" % kind, normal)

    write_png("tray_icon.png", emblem((16, 16), small=True))
    write_png("app_icon.png", emblem((64, 64)))
    write_png("app_icon_128.png", emblem((128, 128)))
    # The rest of the desktop theme's sizes, each drawn for its size rather
    # than scaled by the desktop from the next one.
    for px in APP_ICON_THEME_SIZES:
        write_png("app_icon_%d.png" % px, emblem((px, px)))
    print("wrote %d files to %s" % (len(WRITTEN), OUT))


if __name__ == "__main__":
    main()
