"""interface.py: hearts, power-up icons and their glow, the pause button, panels, buttons, coins, the wave
banner, stars, the level lock and the page arrow."""
import math

import palette as P
from svg import INK, Picture, heart_path, star_points


def heart(full=True):
    pic = Picture(90, 90)
    d = heart_path(0, -2, 40)
    if full:
        pic.path(d, fill=P.RED, width=5.5)
        pic.path("M6,-30 C22,-16 34,-2 33,16 C40,4 38,-12 6,-30 Z", fill=P.RED_DARK, stroke=None)
        pic.ellipse(-18, 18, 9, 6, rot=35, fill=P.RED_LIGHT, stroke=None)
        pic.circle(-8, 28, 3.5, fill=P.WHITE, stroke=None)
    else:
        pic.path(d, fill=INK, stroke=None, opacity=0.35)
        pic.path(d, fill=None, stroke=INK, width=10)
        pic.path(d, fill=None, stroke=P.PAPER, width=4.5)
    return pic


def glyph(pic, d, width=12):
    """A stroked glyph: a thick dark outline under a white core."""
    pic.path(d, fill=None, stroke=INK, width=width + 10)
    pic.path(d, fill=None, stroke=P.WHITE, width=width)


def plus_five():
    pic = Picture(160, 160)
    pic.circle(0, -4, 70, fill=P.GOLD_DARK, width=6)
    pic.circle(0, 2, 70, fill=P.GOLD, width=6)
    pic.circle(0, 2, 56, fill=None, stroke=P.GOLD_DARK, width=4)
    pic.path("M-46,40 A60,60 0 0 1 20,60", fill=None, stroke=P.GOLD_LIGHT, width=6)
    glyph(pic, "M-52,2 L-16,2 M-34,20 L-34,-16")
    glyph(pic, "M42,36 L12,36 L9,8 C20,14 42,12 44,-10 C46,-32 22,-40 4,-28")
    return pic


def katana_shape(pic, ang, length=150):
    """A katana through the centre, pointing at `ang` degrees, grip at the far end."""
    a = math.radians(ang)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux

    def at(s, t):
        return (s * ux + t * nx, s * uy + t * ny)
    half = length / 2
    blade = [at(-half + 48, -6), at(half - 14, -6), at(half, 6), at(-half + 48, 6)]
    pic.poly(blade, fill=P.STEEL, width=4.5)
    pic.line([at(-half + 50, 1), at(half - 12, 1)], stroke=P.STEEL_DARK, width=2.5)
    pic.poly([at(-half + 42, -13), at(-half + 50, -13), at(-half + 50, 13), at(-half + 42, 13)], fill=P.GOLD, width=4)
    pic.poly([at(-half, -6), at(-half + 42, -6), at(-half + 42, 6), at(-half, 6)], fill=P.RED_DARK, width=4.5)
    for s in range(-int(half) + 8, -int(half) + 40, 10):
        pic.line([at(s, -5), at(s + 5, 5)], stroke=INK, width=2.5)


def kill_all():
    pic = Picture(160, 160)
    pic.poly(star_points(0, 0, 78, 50, 12, start=0), fill="#f0663a", width=5.5)
    pic.poly(star_points(0, 0, 58, 36, 12, start=15), fill=P.GOLD, stroke=None)
    pic.circle(0, 0, 30, fill=P.GOLD_LIGHT, stroke=None)
    katana_shape(pic, 45)
    katana_shape(pic, 135)
    # A small shuriken at the crossing.
    pic.poly(star_points(0, 0, 20, 7, 4, start=45), fill="#4a4d5e", width=4)
    pic.circle(0, 0, 4, fill=P.GOLD_LIGHT, width=2.5)
    return pic


def plus_health():
    pic = Picture(160, 160)
    d = heart_path(-6, 8, 62)
    pic.path(d, fill=P.RED, width=6)
    pic.path("M0,-44 C28,-22 48,-4 48,24 C60,4 52,-22 0,-44 Z", fill=P.RED_DARK, stroke=None)
    pic.ellipse(-36, 38, 14, 9, rot=35, fill=P.RED_LIGHT, stroke=None)
    pic.circle(40, -36, 30, fill=P.GREEN, width=5.5)
    pic.rect(31, -60, 49, -12, r=5, fill=P.WHITE, width=4)
    pic.rect(16, -45, 64, -27, r=5, fill=P.WHITE, width=4)
    pic.rect(33, -43, 47, -29, fill=P.WHITE, stroke=None)
    return pic


def helper_bubble():
    pic = Picture(220, 220)
    glow = pic.radial([(0, "#fff7d6", 0.95), (0.5, P.GOLD_LIGHT, 0.75), (0.82, P.GOLD, 0.45), (1, P.GOLD, 0)], 0, 0, 110)
    pic.circle(0, 0, 110, fill=glow, stroke=None)
    pic.circle(0, 0, 90, fill=None, stroke=P.WHITE, width=5, opacity=0.9)
    pic.circle(0, 0, 82, fill=None, stroke=P.GOLD_DARK, width=2.5, opacity=0.6)
    for ang, r, s in ((40, 96, 13), (160, 98, 10), (260, 94, 12), (320, 100, 8)):
        a = math.radians(ang)
        pic.poly(star_points(r * math.cos(a), r * math.sin(a), s, s * 0.28, 4), fill=P.WHITE, stroke=None)
    return pic


def pause_button():
    pic = Picture(110, 110)
    pic.circle(0, 0, 50, fill=P.PANEL, stroke=INK, width=7)
    pic.circle(0, 0, 44, fill=None, stroke=P.BORDER, width=4)
    pic.rect(-19, -22, -6, 22, r=3, fill=P.PAPER, width=4)
    pic.rect(6, -22, 19, 22, r=3, fill=P.PAPER, width=4)
    return pic


def panel():
    pic = Picture(800, 600)
    pic.rect(-394, -294, 394, 294, r=44, fill=P.PANEL, stroke=INK, width=10, opacity=0.95)
    pic.rect(-380, -280, 380, 280, r=34, fill=None, stroke=P.BORDER, width=6)
    pic.rect(-362, -262, 362, 262, r=22, fill=None, stroke=P.BORDER, width=2.5, opacity=0.45)
    for sx in (-1, 1):
        for sy in (-1, 1):
            pic.poly(star_points(sx * 362, sy * 262, 14, 5, 4), fill=P.GOLD, width=3)
    return pic


def button():
    pic = Picture(400, 120)
    fill = pic.linear([(0, "#e0574a"), (1, P.RED_DARK)], 0, 56, 0, -56)
    pic.rect(-194, -56, 194, 56, r=38, fill=fill, stroke=INK, width=8)
    pic.rect(-182, -44, 182, 44, r=28, fill=None, stroke=P.GOLD, width=4.5)
    pic.rect(-160, 14, 160, 34, r=10, fill=P.WHITE, stroke=None, opacity=0.18)
    return pic


def coin():
    pic = Picture(80, 80)
    pic.circle(0, -2, 35, fill=P.GOLD_DARK, width=4.5)
    pic.circle(0, 1, 35, fill=P.GOLD, width=4.5)
    pic.circle(0, 1, 27, fill=None, stroke=P.GOLD_DARK, width=3)
    pic.rect(-9, -8, 9, 10, r=2, fill=P.GOLD_DARK, width=4)
    for ang in (90, 180, 270, 0):
        a = math.radians(ang)
        cx, cy = 18 * math.cos(a), 1 + 18 * math.sin(a)
        pic.rect(cx - 3, cy - 3, cx + 3, cy + 3, r=1, fill=P.GOLD_LIGHT, stroke=None)
    pic.path("M-22,18 A28,28 0 0 1 4,30", fill=None, stroke=P.GOLD_LIGHT, width=3.5)
    return pic


def wave_palette():
    """The wave banner: a paper scroll between two wooden rollers."""
    pic = Picture(700, 150)
    pic.rect(-300, -56, 300, 56, r=6, fill=P.PAPER, width=6)
    pic.rect(-300, -56, 300, -36, fill=P.PAPER_DARK, stroke=None, opacity=0.6)
    pic.rect(-282, -42, 282, 42, r=4, fill=None, stroke=P.RED_DARK, width=3.5)
    pic.rect(-300, -56, 300, 56, r=6, fill=None, width=6)
    for sx in (-1, 1):
        x = sx * 316
        pic.rect(x - 16, -68, x + 16, 68, r=10, fill=P.WOOD, width=5)
        pic.rect(x - 8, -60, x - 2, 60, fill=P.WOOD_LIGHT, stroke=None, opacity=0.8)
        pic.rect(x - 12, 66, x + 12, 74, r=4, fill=P.GOLD, width=3.5)
        pic.rect(x - 12, -74, x + 12, -66, r=4, fill=P.GOLD, width=3.5)
        pic.line([(x, -74), (x + sx * 6, -100), (x + sx * 2, -120)], stroke=P.RED, width=6)
    return pic


def star(full=True):
    pic = Picture(120, 120)
    points = star_points(0, -2, 56, 24, 5)
    if full:
        pic.poly(points, fill=P.GOLD, width=6)
        pic.poly(star_points(0, -2, 38, 16, 5), fill=P.GOLD_LIGHT, stroke=None, opacity=0.7)
    else:
        pic.poly(points, fill=INK, stroke=None, opacity=0.4)
        pic.poly(points, fill=None, stroke=INK, width=11)
        pic.poly(points, fill=None, stroke=P.PAPER, width=4.5)
    return pic


def lock():
    pic = Picture(100, 100)
    pic.path("M-22,0 L-22,22 A22,22 0 0 0 22,22 L22,0", fill=None, stroke=INK, width=17)
    pic.path("M-22,0 L-22,22 A22,22 0 0 0 22,22 L22,0", fill=None, stroke=P.STEEL_DARK, width=8)
    pic.rect(-36, -44, 36, 8, r=10, fill=P.GOLD, width=5.5)
    pic.circle(0, -14, 8, fill=INK, stroke=None)
    pic.poly([(-4, -16), (4, -16), (6, -32), (-6, -32)], fill=INK, stroke=None)
    return pic


def arrow():
    """A round page button with a chevron pointing right (mirror it for the other way)."""
    pic = Picture(120, 120)
    pic.circle(0, 0, 54, fill=P.PANEL, stroke=INK, width=7)
    pic.circle(0, 0, 47, fill=None, stroke=P.BORDER, width=4)
    pic.path("M-12,-26 L16,0 L-12,26", fill=None, stroke=INK, width=22)
    pic.path("M-12,-26 L16,0 L-12,26", fill=None, stroke=P.GOLD, width=12)
    return pic


def pictures():
    yield "heart", heart(True), 2.0
    yield "heartEmpty", heart(False), 2.0
    yield "plusFive", plus_five(), 2.0
    yield "killAll", kill_all(), 2.0
    yield "plusHealth", plus_health(), 2.0
    yield "helperBubble", helper_bubble(), 1.5
    yield "pauseButton", pause_button(), 2.0
    yield "wavePalette", wave_palette(), 1.0
    yield "ui/panel", panel(), 1.0
    yield "ui/button", button(), 1.5
    yield "ui/coin", coin(), 2.0
    yield "ui/star", star(True), 2.0
    yield "ui/starEmpty", star(False), 2.0
    yield "ui/lock", lock(), 2.0
    yield "ui/arrow", arrow(), 2.0
