"""contact_sheet.py: one picture of every image and of the skeletons' poses, to review the art at a glance.

Usage: python3 tools/art/contact_sheet.py [--out /tmp/contact.png] [--part images|skeletons|all]
Reads assets/images and assets/skeletons; writes nothing into the repository.
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from compose import data_uri, quad_elements, quads_bounds  # noqa: E402
from rig import Rig  # noqa: E402
from svg import fmt  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")
SKELETONS = os.path.join(ROOT, "assets", "skeletons")
BG = "#6c6f80"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def load_rig(path):
    """A Rig read back from a skeleton file, so the sheet shows what the game loads."""
    with open(path) as f:
        data = json.load(f)
    rig = Rig()
    for b in data["bones"]:
        rig.bone(b["name"], b.get("parent"), b.get("x", 0), b.get("y", 0), b.get("rotation", 0),
                 (b.get("scaleX", 1), b.get("scaleY", 1)))
    for s in data.get("slots", []):
        rig.slot(s["name"], s["bone"], s.get("attachment", ""))
    for skin, by_slot in data.get("skins", {}).items():
        for slot, atts in by_slot.items():
            for name, a in atts.items():
                rig.attach(skin, slot, name, a["image"], a.get("x", 0), a.get("y", 0), a["width"], a["height"],
                           a.get("rotation", 0), a.get("color"))
    for name, a in data.get("animations", {}).items():
        times = [k[0] for tl in a.get("bones", {}).values() for keys in tl.values() for k in keys]
        times += [k[0] for tl in a.get("slots", {}).values() for keys in tl.values() for k in keys]
        rig.animations[name] = {"duration": max([a.get("duration", 0)] + times), "bones": a.get("bones", {}),
                                "slots": a.get("slots", {})}
    return rig


def label(x, y, text, size=14):
    return (f'<text x="{fmt(x)}" y="{fmt(y)}" font-family="sans-serif" font-size="{size}" fill="#ffffff">'
            f'{text}</text>')


def images_section(y0, width):
    names = []
    for folder, _, files in os.walk(IMAGES):
        for f in sorted(files):
            if f.endswith(".png"):
                names.append(os.path.relpath(os.path.join(folder, f), IMAGES)[:-4])
    names.sort(key=lambda n: (n.count("/"), n))
    out, x, y, row_h = [], 10, y0, 0
    for name in names:
        w, h = png_size(os.path.join(IMAGES, name + ".png"))
        scale = min(1.0, 300 / w, 220 / h) if name not in ("backdrop", "demo/backdrop") else 0.45
        cw, ch = w * scale, h * scale
        if x + cw > width - 10:
            x, y, row_h = 10, y + row_h + 30, 0
        out.append(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(cw)}" height="{fmt(ch)}" fill="none" '
                   f'stroke="#999" stroke-dasharray="4 3"/>')
        out.append(f'<image x="{fmt(x)}" y="{fmt(y)}" width="{fmt(cw)}" height="{fmt(ch)}" '
                   f'xlink:href="{data_uri(os.path.join(IMAGES, name + ".png"))}"/>')
        out.append(label(x, y + ch + 16, f"{name} {w}x{h}"))
        x += max(cw, 150) + 16
        row_h = max(row_h, ch)
    return out, y + row_h + 40


def pose_cell(rig, skin, anim, t, x, y, cell, title, flip=False):
    quads = rig.pose(skin, anim, t)
    out = [f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{cell}" height="{cell}" fill="#3a3550"/>']
    if quads:
        bx0, by0, bx1, by1 = quads_bounds(quads)
        span = max(bx1 - bx0, by1 - by0, 1)
        s = min(1.0, (cell - 40) / span)
        cx, cy = x + cell / 2, y + cell / 2 + 8
        defs, body = quad_elements(quads, IMAGES, flip_x=flip)
        mx, my = (bx0 + bx1) / 2, (by0 + by1) / 2
        # The origin marker is a small cross at the skeleton's (0, 0).
        out.append(f'<defs>{defs}</defs><g transform="translate({fmt(cx)} {fmt(cy)}) scale({fmt(s)} {fmt(-s)}) '
                   f'translate({fmt(-mx)} {fmt(-my)})">{body}'
                   f'<path d="M-12,0 L12,0 M0,-12 L0,12" stroke="#ff4fd8" stroke-width="{fmt(3 / s)}"/></g>')
    out.append(label(x + 4, y + 16, title, 13))
    return out


def skeletons_section(y0, width, only="", cell=230, skin_filter=""):
    out, y = [], y0
    for file in sorted(os.listdir(SKELETONS)):
        if not file.endswith(".json") or not file.startswith(only):
            continue
        rig = load_rig(os.path.join(SKELETONS, file))
        skins = list(rig.skins.keys() - {"default"}) or [None]
        skins.sort(key=lambda s: s or "")
        if skin_filter:
            skins = [s for s in skins if s == skin_filter] or skins
        out.append(label(10, y + 22, file, 20))
        y += 34
        x = 10
        for skin in skins:
            if x + cell > width:
                x, y = 10, y + cell + 10
            out += pose_cell(rig, skin, None, 0, x, y, cell, f"{skin} setup")
            x += cell + 10
        y += cell + 10
        for anim, a in rig.animations.items():
            x = 10
            frames = 7
            for k in range(frames):
                t = a["duration"] * k / (frames - 1)
                out += pose_cell(rig, skins[0], anim, t, x, y, cell, f"{anim} t={t:.2f}")
                x += cell + 10
            y += cell + 10
    return out, y


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default="/tmp/contact.png")
    parser.add_argument("--part", default="all", choices=("images", "skeletons", "all"))
    parser.add_argument("--width", type=int, default=1700)
    parser.add_argument("--skeleton", default="", help="only skeletons whose file starts with this")
    parser.add_argument("--skin", default="", help="the skin the animation rows wear")
    parser.add_argument("--cell", type=int, default=230)
    args = parser.parse_args()
    body, y = [], 10
    if args.part in ("images", "all"):
        part, y = images_section(y, args.width)
        body += part
    if args.part in ("skeletons", "all"):
        part, y = skeletons_section(y, args.width, args.skeleton, args.cell, args.skin)
        body += part
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{args.width}" height="{fmt(y)}"><rect width="100%" height="100%" fill="{BG}"/>{"".join(body)}</svg>')
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "-o", args.out, tmp], check=True)
    finally:
        os.unlink(tmp)
    print(args.out)


if __name__ == "__main__":
    main()
