#!/usr/bin/python3
# Writes one test picture through real writers: PIL (PNG of every colour type, TGA of every type
# PIL writes) and ImageMagick's convert with its defaults (and its 16-bit and few-bit PNGs).
# Usage: writers.py OUTDIR. For each written file OUTDIR/NAME it writes OUTDIR/NAME.rgba, the
# 128 x 128 RGBA picture (top row first) the file is meant to hold, and lists "NAME" in
# OUTDIR/cases.txt; pictures that stb or libpng must read the same are written by each writer
# from the same source.
import os
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
S = 128


def source(alpha):
    """Four coloured quarters, a white stripe near the top and a clear border: any flip or
    mirror moves something. alpha: 'full' (0, 128, 255), 'binary' (0, 255) or 'none'."""
    im = Image.new("RGBA", (S, S))
    colours = [(220, 40, 30), (30, 180, 60), (40, 60, 210), (240, 200, 20)]
    for y in range(S):
        for x in range(S):
            c = colours[(y >= S // 2) * 2 + (x >= S // 2)]
            a = 255
            if y < 6:
                c, a = (255, 255, 255), 255
            if x < 8 or y > S - 5:
                a = 0 if alpha != "none" else 255
                c = (0, 0, 0) if alpha != "none" else (10, 10, 10)
            if alpha == "full" and 8 <= x < 24 and 40 <= y < 80:
                a = 128
            im.putpixel((x, y), c + (a,))
    return im


def grey(im):
    g = Image.new("RGBA", (S, S))
    for y in range(S):
        for x in range(S):
            r, gg, b, a = im.getpixel((x, y))
            v = (r * 3 + gg * 5 + b * 2) // 10
            g.putpixel((x, y), (v, v, v, 255))
    return g


cases = []


def case(name, expected):
    with open(os.path.join(out, name + ".rgba"), "wb") as f:
        f.write(expected.convert("RGBA").tobytes())
    cases.append(name)


full, binary, opaque = source("full"), source("binary"), source("none")
grey_src = grey(opaque)

# PIL, PNG: every colour type (grey 1 and 8 and 16 bits, grey with alpha, RGB, palette with and
# without transparency, RGBA).
full.save(os.path.join(out, "pil_rgba.png")); case("pil_rgba.png", full)
opaque.convert("RGB").save(os.path.join(out, "pil_rgb.png")); case("pil_rgb.png", opaque)
grey_src.convert("L").save(os.path.join(out, "pil_grey8.png")); case("pil_grey8.png", grey_src)
gl = grey_src.convert("L").convert("LA")
gl.putalpha(binary.getchannel("A"))
gl.save(os.path.join(out, "pil_grey_alpha.png")); case("pil_grey_alpha.png", gl)
bw = grey_src.convert("L").point(lambda v: 255 if v > 100 else 0).convert("1")
bw.save(os.path.join(out, "pil_grey1.png")); case("pil_grey1.png", bw)
g16 = grey_src.convert("L").point(lambda v: v).convert("I")
g16 = g16.point(lambda v: v * 257)
g16.convert("I;16").save(os.path.join(out, "pil_grey16.png")); case("pil_grey16.png", grey_src)
opaque.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16).save(os.path.join(out, "pil_palette.png"))
case("pil_palette.png", opaque)
pt = binary.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=15)
clear = [i for i in range(256) if i not in set(pt.getdata())][0]
pt.putdata([clear if binary.getpixel((i % S, i // S))[3] == 0 else v for i, v in enumerate(pt.getdata())])
pt.save(os.path.join(out, "pil_palette_trns.png"), transparency=clear)
case("pil_palette_trns.png", pt.convert("RGBA"))

# PIL, TGA: true colour 24 and 32 bits, grey, colour-mapped, each plain and run-length
# encoded, and one stored top row first.
for rle in (False, True):
    kw = {"compression": "tga_rle"} if rle else {}
    tag = "_rle" if rle else ""
    full.save(os.path.join(out, "pil_rgba%s.tga" % tag), **kw); case("pil_rgba%s.tga" % tag, full)
    opaque.convert("RGB").save(os.path.join(out, "pil_rgb%s.tga" % tag), **kw); case("pil_rgb%s.tga" % tag, opaque)
    grey_src.convert("L").save(os.path.join(out, "pil_grey%s.tga" % tag), **kw); case("pil_grey%s.tga" % tag, grey_src)
    opaque.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16).save(
        os.path.join(out, "pil_palette%s.tga" % tag), **kw)
    case("pil_palette%s.tga" % tag, opaque)
full.save(os.path.join(out, "pil_topleft.tga"), orientation=1); case("pil_topleft.tga", full)

# ImageMagick's convert with its defaults, from PNGs PIL wrote: it picks the PNG kind by content
# (RGBA, RGB, grey, palette); PNG48, PNG64 and a 4-bit grey are asked for by name.
src = {"rgba": "pil_rgba.png", "rgb": "pil_rgb.png", "grey": "pil_grey8.png", "palette": "pil_palette.png"}
im_cases = [("im_rgba.png", src["rgba"], [], full), ("im_rgb.png", src["rgb"], [], opaque),
            ("im_grey.png", src["grey"], [], grey_src), ("im_palette.png", src["palette"], [], opaque),
            ("im_rgb16.png", src["rgb"], ["PNG48:"], opaque), ("im_rgba16.png", src["rgba"], ["PNG64:"], full),
            ("im_grey4.png", "pil_grey1.png", ["-depth", "4"], bw),
            ("im_rgba.bmp", src["rgba"], [], full), ("im_rgb.jpg", src["rgb"], ["-quality", "100"], opaque)]
for name, frm, opts, expected in im_cases:
    prefix = opts[0] if opts and opts[0].endswith(":") else ""
    rest = [o for o in opts if not o.endswith(":")]
    subprocess.run(["convert", os.path.join(out, frm)] + rest + [prefix + os.path.join(out, name)], check=True)
    case(name, expected)

with open(os.path.join(out, "cases.txt"), "w") as f:
    f.write("\n".join(cases) + "\n")
