"""rope.py: the rope across the screen (whole, frayed, badly frayed), its knot, and the three pieces it
breaks into, with their skeleton rope_piece.json (skins "left", "middle", "right"; animation "animation")."""
import math
import random

import palette as P
from rig import Rig
from svg import Picture, fmt

ROPE_W, ROPE_H = 1500, 60
PIECE_W = 500
THICK = 30


def rope_body(pic, x0, x1, spots=(), worn=False, coils=(), frays=(), seed=1):
    """A twisted rope from x0 to x1 along y = 0.

    spots: (x, depth, width) where the rope is worn thin; coils: ends wrapped round a post ("l"/"r");
    frays: cut ends that splay into fibres ("l"/"r").
    """
    rnd = random.Random(seed)
    body, dark = (P.ROPE_WORN, P.ROPE_WORN_DARK) if worn else (P.ROPE, P.ROPE_DARK)

    def thick(x):
        t = THICK
        for sx, depth, width in spots:
            t -= depth * math.exp(-((x - sx) / width) ** 2)
        for side in frays:
            end = x0 if side == "l" else x1
            d = abs(x - end)
            if d < 40:
                t *= 0.55 + 0.45 * d / 40
        return t

    xs = [x0 + (x1 - x0) * i / 160 for i in range(161)]
    top = [(x, thick(x) / 2) for x in xs]
    bottom = [(x, -thick(x) / 2) for x in reversed(xs)]
    outline = top + bottom
    for side in frays:
        fray_fibres(pic, x0 if side == "l" else x1, -1 if side == "l" else 1, rnd, behind=True)
    pic.poly(outline, fill=body, width=4.5)
    clip = pic.clip_path(f'<polygon points="{" ".join(f"{fmt(x)},{fmt(y)}" for x, y in outline)}"/>')
    inner = []
    x = x0 - 20
    while x < x1 + 20:
        inner.append(f'<path d="M{fmt(x)},{-THICK / 2 - 2} Q{fmt(x + 10)},0 {fmt(x + 4)},{THICK / 2 + 2}" fill="none" '
                     f'stroke="{dark}" stroke-width="3.2" stroke-linecap="round"/>')
        x += 15
    inner.append(f'<rect x="{fmt(x0)}" y="4" width="{fmt(x1 - x0)}" height="5" fill="{P.ROPE_LIGHT}" opacity="0.55"/>')
    inner.append(f'<rect x="{fmt(x0)}" y="-15" width="{fmt(x1 - x0)}" height="6" fill="{dark}" opacity="0.35"/>')
    pic.group(inner, clip=clip)
    pic.poly(outline, fill=None, width=4.5)
    for sx, depth, width in spots:
        worn_fibres(pic, sx, depth, width, thick, rnd)
    for side in coils:
        cx = x0 + 12 if side == "l" else x1 - 12
        for k in (-8, 0, 8):
            pic.rect(cx + k - 4.5, -24, cx + k + 4.5, 24, r=4.5, fill=P.ROPE_LIGHT if k == 0 else body, width=3.5)
    for side in frays:
        fray_fibres(pic, x0 if side == "l" else x1, -1 if side == "l" else 1, rnd, behind=False)


def fibre(pic, a, b):
    pic.line([a, b], stroke=P.INK, width=5)
    pic.line([a, b], stroke=P.FIBRE, width=2.2)


def worn_fibres(pic, sx, depth, width, thick, rnd):
    count = int(3 + depth / 2.5)
    for _ in range(count):
        x = sx + rnd.uniform(-width, width) * 0.9
        up = rnd.random() < 0.5
        y = thick(x) / 2 * (1 if up else -1)
        ang = math.radians(rnd.uniform(25, 155)) * (1 if up else -1)
        length = rnd.uniform(7, 10 + depth * 0.8)
        fibre(pic, (x, y), (x + length * math.cos(ang), y + length * math.sin(ang)))


def fray_fibres(pic, x, direction, rnd, behind):
    for k in range(7 if behind else 5):
        y = rnd.uniform(-9, 9)
        ang = math.radians(rnd.uniform(-38, 38))
        length = rnd.uniform(16, 28)
        a = (x - direction * 6, y)
        b = (x + direction * length * math.cos(ang), y + length * math.sin(ang))
        fibre(pic, a, b)


def whole_rope(spots=(), worn=False, seed=1):
    pic = Picture(ROPE_W, ROPE_H)
    rope_body(pic, -ROPE_W / 2, ROPE_W / 2, spots=spots, worn=worn, coils=("l", "r"), seed=seed)
    return pic


def piece(kind):
    pic = Picture(PIECE_W, ROPE_H)
    coils = {"left": ("l",), "right": ("r",), "middle": ()}[kind]
    frays = {"left": ("r",), "right": ("l",), "middle": ("l", "r")}[kind]
    x0, x1 = -PIECE_W / 2 + (0 if kind == "left" else 6), PIECE_W / 2 - (0 if kind == "right" else 6)
    if kind != "left":
        x0 += 24
    if kind != "right":
        x1 -= 24
    rope_body(pic, x0, x1, spots=((x0 + 160, 7, 30),), worn=True, coils=coils, frays=frays, seed=len(kind))
    return pic


def knot():
    """A lashing tied over the rope: wraps round it and a knot on top with two fibre tufts."""
    pic = Picture(90, 90)
    pic.rect(-45, -13, 45, 13, r=6, fill=P.ROPE, width=4.5)
    for sx in (-1, 1):
        for x in (sx * 33, sx * 41):
            pic.line([(x - 4, -11), (x + 4, 11)], stroke=P.ROPE_DARK, width=3)
        fibre(pic, (sx * 8, 32), (sx * 20, 40))
    for k, x in enumerate((-18, -6, 6, 18)):
        pic.rect(x - 6.5, -24, x + 6.5, 24, r=6, fill=P.ROPE_LIGHT if k % 2 else P.ROPE, width=4)
    pic.ellipse(0, 26, 16, 12, fill=P.ROPE, width=4.5)
    pic.path("M-8,22 C-2,34 6,34 9,24", fill=None, stroke=P.ROPE_DARK, width=3)
    return pic


def pictures():
    yield "rope", whole_rope(seed=1), 1.0
    yield "wornRope1", whole_rope(spots=((-420, 6, 28), (90, 8, 30), (510, 5, 24)), seed=2), 1.0
    yield "wornRope2", whole_rope(spots=((-520, 8, 30), (-150, 16, 34), (260, 10, 30), (610, 7, 24)),
                                  worn=True, seed=3), 1.0
    yield "knot", knot(), 2.0
    yield "leftRope", piece("left"), 1.0
    yield "middleRope", piece("middle"), 1.0
    yield "rightRope", piece("right"), 1.0


def rope_piece_rig():
    """One skeleton for the three pieces; each piece's object wears its own skin.

    The origin is the piece's centre. The left piece hangs from its left end and the right piece from
    its right end (their bones sit there), so they swing down about the posts; the middle one drops away.
    """
    rig = Rig()
    rig.bone("root")
    for name, x in (("left", -PIECE_W / 2), ("middle", 0), ("right", PIECE_W / 2)):
        rig.bone(name, "root", x, 0)
        rig.slot(name, name, name + "Rope")
    rig.attach("left", "left", "leftRope", "leftRope", x=PIECE_W / 2, w=PIECE_W, h=ROPE_H)
    rig.attach("middle", "middle", "middleRope", "middleRope", x=0, w=PIECE_W, h=ROPE_H)
    rig.attach("right", "right", "rightRope", "rightRope", x=-PIECE_W / 2, w=PIECE_W, h=ROPE_H)
    a = rig.animation("animation", 1.0)
    swing = [(0, 0), (0.08, 7), (0.42, -100), (0.6, -80), (0.78, -95), (0.9, -87), (1.0, -90)]
    rig.keys(a, "left", "rotate", swing)
    rig.keys(a, "right", "rotate", [(t, -v) for t, v in swing])
    # The screen's fall clip carries the pieces down as well; the middle one only tumbles and fades.
    rig.keys(a, "middle", "translate", [(0, 0, 0), (0.1, 0, 14), (0.4, 0, -60), (1.0, 0, -300)])
    rig.keys(a, "middle", "rotate", [(0, 0), (0.1, 4), (1.0, -35)])
    rig.slot_keys(a, "middle", "color", [(0, 1, 1, 1, 1), (0.7, 1, 1, 1, 1), (1.0, 1, 1, 1, 0)])
    return rig


def skeletons():
    yield "rope_piece", rope_piece_rig()
