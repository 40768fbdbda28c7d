"""ninja_parts.py: the ninja's body parts for its three looks, drawn in the coordinates of their bones.

Limb bones point along +x from their joint; the torso and head frames stand upright. Each look changes
the outline as well as the colours: the friendly ninja wears a wide straw hat and a white flag and has
open hands; the double-hit ninja wears a horned helmet and spiked shoulder plates and carries a big blade.
"""
import math

import palette as P
from svg import INK, Picture, smooth_path, star_points

LOOKS = {
    "skin 1": {"cloth": "#3b3f50", "dark": "#272a36", "light": "#555b72", "sash": P.RED, "sash_dark": P.RED_DARK,
               "wrap": "#6c7188", "glove": "#2a2d39", "eyes": "angry"},
    "blue": {"cloth": "#3f80d8", "dark": "#2a5aa6", "light": "#74abef", "sash": P.WHITE, "sash_dark": "#c9d6e8",
             "wrap": "#a9d0f5", "glove": P.SKIN, "eyes": "kind"},
    "red": {"cloth": "#c53b35", "dark": "#8a2426", "light": "#e66a5e", "sash": "#2b2530", "sash_dark": "#17131c",
            "wrap": "#4a4d5e", "glove": "#4a4d5e", "eyes": "fierce"},
}
IRON, IRON_LIGHT = "#4a4d5e", "#71768c"
STRAW, STRAW_DARK = "#e3bb66", "#b08539"

UPPER_ARM, FOREARM, THIGH, SHIN = 40, 40, 50, 48
LW = 5.0


def torso(c, armoured=False):
    pic = Picture.box(-46, -26, 46, 104)
    body = [(-26, -12), (26, -12), (31, 20), (35, 55), (30, 82), (12, 93), (-14, 93), (-31, 81), (-35, 50), (-31, 14)]
    pic.path(smooth_path(body), fill=c["cloth"], width=LW)
    pic.path("M-31,14 C-36,40 -36,64 -30,80 C-24,60 -24,30 -22,10 Z", fill=c["dark"], stroke=None)
    # A cross-over collar opening towards the front.
    pic.poly([(2, 92), (14, 92), (30, 60), (22, 52)], fill=c["dark"], width=3.5)
    pic.line([(-8, 90), (24, 48)], stroke=c["light"], width=3.5)
    if armoured:
        pic.path("M-24,26 L28,26 C34,46 34,66 26,80 L-22,80 C-28,60 -28,42 -24,26 Z", fill=IRON, width=LW)
        for y in (40, 54, 68):
            pic.line([(-24, y), (30, y)], stroke=IRON_LIGHT, width=3)
            for x in (-12, 4, 20):
                pic.circle(x, y - 5, 2.2, fill=P.GOLD, stroke=None)
    # The sash, knotted at the back.
    pic.path("M-33,-2 C-10,2 12,2 34,-2 L33,16 C10,20 -10,20 -33,16 Z", fill=c["sash"], width=LW)
    pic.line([(-30, 4), (30, 4)], stroke=c["sash_dark"], width=3)
    pic.ellipse(-34, 7, 10, 12, fill=c["sash"], width=4.5)
    return pic


def eyes(pic, kind, y):
    if kind == "kind":
        for x in (15, 28):
            pic.circle(x, y, 3.6, fill=INK, stroke=None)
        pic.path(f"M10,{y + 8} C14,{y + 11} 18,{y + 11} 21,{y + 8}", fill=None, width=2.5)
    else:
        glow = P.GOLD_LIGHT if kind == "fierce" else INK
        for x, r in ((15, 4.2), (28, 3.6)):
            pic.ellipse(x, y, r + 1, r, fill=glow, stroke=INK if kind == "fierce" else None, width=2)
        pic.line([(8, y + 10), (21, y + 5)], width=4)
        pic.line([(24, y + 5), (34, y + 9)], width=4)


def hood(pic, c, eye_kind):
    pic.capsule(0, -2, 3, 12, 11, fill=c["dark"], width=LW)
    pic.circle(2, 30, 31, fill=c["cloth"], width=LW)
    pic.path("M-26,16 C-30,30 -28,46 -18,54 C-22,40 -22,26 -14,12 Z", fill=c["dark"], stroke=None)
    pic.rect(4, 19, 36, 38, r=9, fill=P.SKIN, width=4)
    eyes(pic, eye_kind, 28)


def head_plain(c):
    pic = Picture.box(-74, -16, 40, 70)
    for dy, ang in ((6, 8), (-6, -14)):
        a = math.radians(180 + ang)
        tip = (-30 + 44 * math.cos(a), 44 + dy + 44 * math.sin(a))
        pic.path(f"M-24,{48 + dy * 0.3} Q-44,{48 + dy * 1.8} {tip[0]:.1f},{tip[1]:.1f} "
                 f"Q-46,{40 + dy * 1.2} -24,{40 + dy * 0.3} Z", fill=c["sash"], width=4)
    hood(pic, c, c["eyes"])
    pic.path("M-28,38 C-10,46 14,48 32,42 L31,50 C14,56 -10,54 -27,47 Z", fill=c["sash"], width=4)
    return pic


def head_straw_hat(c):
    pic = Picture.box(-74, -16, 76, 96)
    hood(pic, c, c["eyes"])
    # Chin cord, then the wide conical hat that gives the friendly ninja his outline.
    pic.line([(-14, 40), (2, 10), (26, 14)], stroke=STRAW_DARK, width=3)
    pic.path("M-70,44 Q2,92 72,44 Q2,30 -70,44 Z", fill=STRAW, width=LW)
    pic.path("M-70,44 Q2,30 72,44 Q2,40 -70,44 Z", fill=STRAW_DARK, stroke=None)
    for k in range(-3, 4):
        x = k * 17
        pic.line([(2, 80), (x * 1.05, 46 + abs(k) * 0.6)], stroke=STRAW_DARK, width=2.5)
    pic.circle(2, 80, 5, fill=STRAW_DARK, width=3)
    return pic


def head_horned(c):
    pic = Picture.box(-56, -16, 62, 124)
    # Two tall horns rise from the helmet.
    for base, ctrl, tip in (((-10, 56), (-30, 80), (-40, 116)), ((16, 56), (40, 78), (50, 116))):
        d = (f"M{base[0] - 8},{base[1]} Q{ctrl[0] - 6},{ctrl[1]} {tip[0]},{tip[1]} "
             f"Q{ctrl[0] + 10},{ctrl[1] - 4} {base[0] + 8},{base[1] - 2} Z")
        pic.path(d, fill=P.GOLD, width=LW)
    hood(pic, c, "fierce")
    # Helmet bowl and stepped neck guard.
    pic.path("M-32,30 C-34,58 -10,68 8,66 C28,64 38,50 37,36 L24,38 C10,40 -14,40 -32,30 Z", fill=IRON, width=LW)
    for k in range(3):
        y = 32 - k * 9
        pic.path(f"M-30,{y + 2} L-{40 + k * 5},{y - 8} L-{38 + k * 5},{y - 14} L-28,{y - 6} Z", fill=IRON, width=3.5)
    pic.path("M-20,58 C-4,64 18,62 30,52", fill=None, stroke=IRON_LIGHT, width=3)
    pic.circle(4, 60, 6, fill=P.GOLD, width=3)
    # A lower-face guard with a snarl.
    pic.path("M10,16 L38,18 L36,8 L12,4 Z", fill=P.RED_DARK, width=3.5)
    pic.line([(16, 12), (20, 8), (24, 12), (28, 8), (32, 12)], stroke=P.WHITE, width=2)
    return pic


def upper_arm(c):
    pic = Picture.box(-16, -16, UPPER_ARM + 16, 16)
    pic.capsule(0, 0, UPPER_ARM, 0, 12, fill=c["cloth"], width=LW)
    pic.path(f"M4,-9 L{UPPER_ARM - 2},-9", fill=None, stroke=c["dark"], width=4)
    return pic


def forearm_fist(c):
    pic = Picture.box(-14, -18, FOREARM + 20, 18)
    pic.capsule(0, 0, FOREARM - 6, 0, 11, fill=c["cloth"], width=LW)
    pic.rect(FOREARM - 18, -11, FOREARM - 4, 11, r=3, fill=c["wrap"], width=3.5)
    pic.line([(FOREARM - 16, -9), (FOREARM - 6, 9)], stroke=c["dark"], width=2.5)
    pic.rect(FOREARM - 6, -13, FOREARM + 15, 13, r=7, fill=c["glove"], width=LW)
    for y in (-5, 3):
        pic.line([(FOREARM + 6, y), (FOREARM + 14, y)], width=2.5)
    return pic


def forearm_open(c):
    pic = Picture.box(-14, -30, FOREARM + 40, 34)
    pic.capsule(0, 0, FOREARM - 6, 0, 11, fill=c["cloth"], width=LW)
    pic.rect(FOREARM - 18, -11, FOREARM - 4, 11, r=3, fill=c["wrap"], width=3.5)
    # Spread fingers and a thumb: a greeting, not a weapon.
    for ang, length in ((-34, 20), (-12, 24), (10, 24), (32, 20)):
        a = math.radians(ang)
        x0, y0 = FOREARM + 10, 0
        pic.capsule(x0, y0, x0 + length * math.cos(a), y0 + length * math.sin(a), 4.6, fill=c["glove"], width=3.5)
    pic.capsule(FOREARM + 4, 6, FOREARM + 6, 26, 4.6, fill=c["glove"], width=3.5)
    pic.ellipse(FOREARM + 7, 0, 11, 12, fill=c["glove"], width=LW)
    return pic


def thigh(c):
    pic = Picture.box(-19, -19, THIGH + 19, 19)
    pic.capsule(0, 0, THIGH, 0, 15, fill=c["cloth"], width=LW)
    pic.path(f"M6,-10 Q{THIGH / 2},-14 {THIGH - 4},-10", fill=None, stroke=c["dark"], width=4)
    return pic


def shin(c):
    pic = Picture.box(-16, -20, SHIN + 22, 42)
    pic.capsule(0, 0, SHIN, 0, 12, fill=c["cloth"], width=LW)
    pic.rect(16, -11, SHIN - 2, 11, r=4, fill=c["wrap"], width=3.5)
    for x in (22, 32, 42):
        pic.line([(x - 3, -9), (x + 3, 9)], stroke=c["dark"], width=2.5)
    # The split-toed boot; the toes point to +y, a quarter turn from the shin.
    foot = [(SHIN - 10, -10), (SHIN + 10, -14), (SHIN + 16, 2), (SHIN + 14, 30), (SHIN + 4, 37), (SHIN - 6, 24)]
    pic.path(smooth_path(foot), fill=c["dark"], width=LW)
    pic.line([(SHIN + 6, 30), (SHIN + 13, 24)], stroke=c["light"], width=2.5)
    return pic


def sword():
    pic = Picture.box(-26, -16, 156, 16)
    pic.poly([(19, -4), (138, -4), (152, 5), (19, 6)], fill=P.STEEL, width=4.5)
    pic.line([(22, 2), (136, 2)], stroke=P.STEEL_DARK, width=2)
    pic.rect(13, -12, 20, 13, r=2, fill="#3b3f50", width=4)
    pic.rect(-22, -6, 14, 6, r=3, fill=P.RED_DARK, width=4.5)
    for x in range(-18, 12, 8):
        pic.line([(x, -5), (x + 4, 5)], width=2.2)
    return pic


def big_blade():
    pic = Picture.box(-30, -28, 206, 30)
    pic.poly([(24, -12), (176, -15), (200, 2), (184, 22), (26, 16)], fill=P.STEEL, width=5)
    pic.poly([(30, 8), (178, 12), (184, 22), (26, 16)], fill="#ffffff", stroke=None, opacity=0.6)
    pic.line([(34, -2), (160, -4)], stroke=P.STEEL_DARK, width=3)
    pic.path("M120,-14 Q128,-6 136,-15", fill=None, stroke=INK, width=3.5)
    pic.poly(star_points(20, 2, 22, 13, 6), fill=P.GOLD, width=4)
    pic.rect(-26, -7, 14, 8, r=3, fill="#2b2530", width=4.5)
    for x in range(-22, 12, 8):
        pic.line([(x, -6), (x + 4, 7)], stroke=P.RED, width=2.5)
    return pic


def shoulder_spikes():
    pic = Picture.box(-50, -50, 50, 50)
    for ang in (60, 100, 140, 180, 220, 260, 300):
        a = math.radians(ang)
        ux, uy = math.cos(a), math.sin(a)
        base = (6 + 16 * ux, 16 * uy)
        side = (-uy * 8, ux * 8)
        tip = (6 + 44 * ux, 44 * uy)
        pic.poly([(base[0] + side[0], base[1] + side[1]), tip, (base[0] - side[0], base[1] - side[1])],
                 fill=P.STEEL, width=4)
    pic.ellipse(6, 0, 24, 21, fill=IRON, width=LW)
    pic.path("M-12,10 C-2,18 14,18 24,10", fill=None, stroke=IRON_LIGHT, width=3)
    pic.ellipse(6, 0, 24, 21, fill=None, stroke=P.GOLD, width=2.5)
    pic.ellipse(6, 0, 24, 21, fill=None, width=LW)
    return pic


def sash_tails(c):
    pic = Picture.box(-8, -26, 70, 22)
    pic.path("M0,4 C18,12 34,2 50,10 L64,12 C46,-2 30,8 0,-4 Z", fill=c["sash"], width=4)
    pic.path("M0,-2 C14,-10 28,-2 44,-16 L54,-22 C34,-18 22,-22 0,-10 Z", fill=c["sash"], width=4)
    return pic


def white_flag():
    """A white flag on a pole strapped to the friendly ninja's back (torso coordinates)."""
    pic = Picture.box(-124, -10, -6, 214)
    pic.capsule(-18, 4, -50, 200, 4.5, fill=P.WOOD, width=4)
    flag = [(-46, 196), (-120, 186), (-112, 156), (-118, 124), (-40, 136)]
    pic.path(smooth_path(flag), fill=P.WHITE, width=LW)
    pic.path("M-50,150 C-70,160 -92,150 -112,156", fill=None, stroke="#d3dbe8", width=4)
    pic.circle(-80, 162, 12, fill="#7fb3ee", width=3.5)
    pic.circle(-50, 204, 6, fill=P.GOLD, width=3)
    return pic


def poof():
    pic = Picture(200, 200)
    for ang in range(0, 360, 45):
        a = math.radians(ang + 10)
        pic.circle(60 * math.cos(a), 60 * math.sin(a), 34, fill="#d9d4ee", width=LW)
    pic.circle(0, 0, 62, fill="#eeeaf9", stroke=None)
    for ang in (30, 150, 270):
        a = math.radians(ang)
        pic.poly(star_points(40 * math.cos(a), 40 * math.sin(a), 14, 4, 4), fill=P.WHITE, stroke=None)
    return pic


def slash():
    pic = Picture(240, 120)
    pic.path("M-116,-40 Q0,40 116,50 Q10,22 -116,-40 Z", fill=P.WHITE, stroke=P.GOLD_LIGHT, width=4)
    return pic
