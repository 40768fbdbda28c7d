"""samurai_parts.py: the samurai's parts for the five warriors, drawn in the coordinates of their bones.

Limb bones point along +x from their joint; the torso and head frames stand upright; the hakama's
frame has its origin at the hem. The robed warriors have wide sleeves and bare heads; the armoured
ones wear plated shoulders, a cuirass, tassets and a crested helmet.
"""
import palette as P
from svg import INK, Picture, smooth_path

UPPER_ARM, FOREARM = 46, 42
LW = 5.0

WARRIORS = {
    "NormalSamurai": {"robe": "#3f8f86", "dark": "#2b6a64", "light": "#6cb8aa", "inner": P.WHITE,
                      "hakama": "#34406a", "hakama_dark": "#242c4c", "obi": "#e0b85a", "hair": P.HAIR,
                      "band": P.WHITE, "armour": None},
    "TheWhiteSamurai": {"robe": "#f3efe6", "dark": "#d2cbbd", "light": "#ffffff", "inner": "#c8414a",
                        "hakama": "#c9d0de", "hakama_dark": "#a3acc0", "obi": "#c8414a", "hair": "#eceaf2",
                        "hair_dark": "#c4c2d2", "band": "#c8414a", "armour": None},
    "RedArmoredSamurai": {"robe": "#2f2a38", "dark": "#211d28", "light": "#4a4356", "inner": "#c8363a",
                          "hakama": "#3b3446", "hakama_dark": "#282230", "obi": P.GOLD,
                          "armour": {"plate": "#c8363a", "dark": "#8e2228", "light": "#ea6a5e", "lace": P.GOLD,
                                     "trim": P.GOLD, "crest": "crescent", "mask": None}},
    "BlueArmoredSamurai": {"robe": "#2a2f40", "dark": "#1d2130", "light": "#434a62", "inner": "#3a6fc4",
                           "hakama": "#2f3650", "hakama_dark": "#20263a", "obi": P.STEEL,
                           "armour": {"plate": "#3a6fc4", "dark": "#274c8c", "light": "#6f9fe4", "lace": P.STEEL,
                                      "trim": P.STEEL, "crest": "horns", "mask": None}},
    "BlackArmoredSamurai": {"robe": "#2a2630", "dark": "#18151d", "light": "#403a48", "inner": "#c8363a",
                            "hakama": "#2a2630", "hakama_dark": "#18151d", "obi": "#c8363a",
                            "armour": {"plate": "#34313f", "dark": "#1e1c26", "light": "#5a566a", "lace": "#d8404a",
                                       "trim": P.GOLD, "crest": "antlers", "mask": "demon"}},
}


def torso(c):
    pic = Picture.box(-50, -20, 52, 122)
    body = [(-36, -8), (36, -8), (40, 30), (44, 70), (40, 98), (20, 112), (-18, 112), (-40, 100), (-45, 68),
            (-40, 28)]
    pic.path(smooth_path(body), fill=c["robe"], width=LW)
    pic.path("M-40,28 C-46,56 -46,82 -38,98 C-32,74 -32,46 -30,24 Z", fill=c["dark"], stroke=None)
    a = c["armour"]
    if a:
        pic.path("M-32,22 L36,22 C44,46 44,74 34,96 L-28,96 C-38,74 -38,46 -32,22 Z", fill=a["plate"], width=LW)
        pic.path("M-28,96 L34,96 L30,106 L-24,106 Z", fill=a["dark"], width=4)
        for y in (38, 54, 70, 84):
            pic.line([(-34, y), (40, y)], stroke=a["dark"], width=3.5)
            for x in range(-24, 36, 12):
                pic.circle(x, y + 5, 2.4, fill=a["lace"], stroke=None)
        pic.path("M-20,92 C-10,100 16,100 28,92", fill=None, stroke=a["light"], width=3)
        pic.line([(14, 106), (6, 22)], stroke=a["trim"], width=3)
    else:
        pic.poly([(-2, 111), (12, 111), (32, 54), (24, 46)], fill=c["inner"], width=3.5)
        pic.poly([(-12, 108), (-2, 111), (24, 46), (16, 40)], fill=c["light"], width=3.5)
    pic.path("M-40,-6 C-10,-2 14,-2 40,-6 L40,18 C14,22 -10,22 -40,18 Z", fill=c["obi"], width=LW)
    pic.line([(-38, 6), (38, 6)], stroke=INK, width=2.5, opacity=0.5)
    return pic


def face(pic, c, calm=False):
    pic.capsule(0, -2, 3, 14, 13, fill=P.SKIN_DARK, width=LW)
    pic.circle(4, 36, 29, fill=P.SKIN, width=LW)
    pic.path("M30,34 L38,26 L30,22", fill=P.SKIN, width=3.5)
    if calm:
        pic.path("M12,40 C15,37 20,37 23,40", fill=None, width=3.2)
    else:
        pic.ellipse(18, 38, 3.6, 4.4, fill=INK, stroke=None)
        pic.line([(10, 47), (26, 44)], width=4)
    pic.path("M14,16 C19,14 24,14 28,17", fill=None, width=3)


def head_robed(c, white=False):
    pic = Picture.box(-90 if white else -64, -18, 42, 84)
    if white:
        # Long white hair streaming back: the white warrior's outline.
        pic.path("M-20,60 C-48,66 -74,54 -88,30 C-72,40 -58,38 -50,30 C-62,28 -74,16 -80,0 C-56,16 -36,16 -22,24 Z",
                 fill=c["hair"], width=LW)
        pic.path("M-30,44 C-48,46 -64,40 -76,28", fill=None, stroke=c["hair_dark"], width=3)
    face(pic, c, calm=white)
    pic.path("M-25,30 C-30,58 -10,70 10,68 C26,66 34,56 33,44 C22,52 4,52 -6,46 C-10,40 -14,36 -25,30 Z",
             fill=c["hair"], width=LW)
    pic.path("M-24,32 C-28,22 -26,16 -18,12 C-14,20 -10,28 -8,40 Z", fill=c["hair"], width=4)
    if white:
        pic.capsule(-20, 56, -36, 62, 7, fill=c["hair"], width=4)
    else:
        pic.capsule(-16, 64, 8, 76, 7, fill=c["hair"], width=4)
    pic.path("M-27,40 C-8,48 16,50 33,46 L32,54 C14,58 -8,56 -26,48 Z", fill=c["band"], width=4)
    for dy in (6, -4):
        pic.path(f"M-24,{46 + dy * 0.3} Q-40,{48 + dy * 1.6} -60,{40 + dy * 2.4} Q-40,{40 + dy} -24,{40 + dy * 0.3} Z",
                 fill=c["band"], width=3.5)
    return pic


def crest(pic, a):
    kind = a["crest"]
    if kind == "crescent":
        pic.path("M-30,92 C-20,70 28,70 40,94 C26,80 -16,80 -30,92 Z", fill=a["trim"], width=4)
    elif kind == "horns":
        for s in (-1, 1):
            x0 = 6 + s * 6
            pic.path(f"M{x0},72 C{x0 + s * 8},88 {x0 + s * 18},98 {x0 + s * 30},106 "
                     f"C{x0 + s * 14},98 {x0 + s * 2},90 {x0 - s * 4},74 Z", fill=a["trim"], width=4)
    else:
        for s in (-1, 1):
            x0 = 6 + s * 8
            pic.path(f"M{x0},70 C{x0 + s * 26},82 {x0 + s * 30},102 {x0 + s * 20},114 "
                     f"C{x0 + s * 22},100 {x0 + s * 14},88 {x0 - s * 4},76 Z", fill=a["trim"], width=4)
            pic.path(f"M{x0 + s * 22},92 L{x0 + s * 36},98 L{x0 + s * 24},102 Z", fill=a["trim"], width=3)
    pic.circle(6, 72, 6, fill=a["trim"], width=3)


def head_armoured(c):
    a = c["armour"]
    pic = Picture.box(-62, -18, 52, 120)
    face(pic, c)
    if a["mask"] == "demon":
        pic.path("M8,30 L40,28 L36,12 C26,8 16,10 8,14 Z", fill="#c8363a", width=4)
        pic.line([(14, 18), (18, 14), (22, 18), (26, 14), (30, 18)], stroke=P.WHITE, width=2.2)
        pic.line([(28, 30), (36, 36)], stroke=P.WHITE, width=2.5)
    # The neck guard flares in three plates; the bowl sits on top with a brim over the brow.
    for k in range(3):
        y = 44 - k * 12
        w = 30 + k * 8
        pic.path(f"M-6,{y + 10} L-{w},{y - 2} L-{w + 6},{y - 12} L-4,{y} Z", fill=a["plate"], width=4)
        pic.line([(-w + 4, y - 5), (-8, y + 4)], stroke=a["lace"], width=2)
    pic.path("M-28,44 C-30,74 -8,84 10,82 C30,80 40,66 38,50 C26,54 6,54 -6,52 C-14,50 -22,48 -28,44 Z",
             fill=a["plate"], width=LW)
    for x in (-14, 0, 14, 26):
        pic.circle(x, 68 - abs(x - 6) * 0.2, 2.4, fill=a["trim"], stroke=None)
    pic.path("M-4,52 C10,56 30,56 44,48 L44,42 C30,48 10,48 -4,46 Z", fill=a["dark"], width=3.5)
    pic.path("M-12,62 C-6,74 10,78 20,76", fill=None, stroke=a["light"], width=3)
    crest(pic, a)
    return pic


def upper_arm(c):
    a = c["armour"]
    if a:
        pic = Picture.box(-16, -18, UPPER_ARM + 14, 18)
        pic.capsule(0, 0, UPPER_ARM, 0, 12, fill=c["robe"], width=LW)
        pic.rect(14, -10, UPPER_ARM - 2, 10, r=4, fill=a["plate"], width=3.5)
        pic.line([(18, 0), (UPPER_ARM - 6, 0)], stroke=a["lace"], width=2)
        return pic
    pic = Picture.box(-22, -44, UPPER_ARM + 16, 20)
    # A wide robe sleeve, hanging to the side the arm drops away from.
    pic.path(f"M-10,14 L{UPPER_ARM + 6},12 L{UPPER_ARM + 8},-30 C{UPPER_ARM - 6},-40 6,-42 -16,-30 Z",
             fill=c["robe"], width=LW)
    pic.path(f"M-8,-22 C6,-34 {UPPER_ARM - 8},-34 {UPPER_ARM + 4},-26", fill=None, stroke=c["dark"], width=4)
    pic.line([(UPPER_ARM + 6, 12), (UPPER_ARM + 8, -30)], stroke=c["light"], width=3)
    return pic


def shoulder_plate(c):
    """The big lamellar plate that hangs from an armoured shoulder (shoulder bone coordinates)."""
    a = c["armour"]
    pic = Picture.box(-30, -70, 34, 16)
    pic.path("M-24,10 C-6,14 12,14 28,8 L26,-60 C10,-64 -8,-64 -22,-58 Z", fill=a["plate"], width=LW)
    for y in (-8, -24, -40):
        pic.path(f"M-23,{y} C-6,{y + 3} 12,{y + 3} 27,{y - 2}", fill=None, stroke=a["dark"], width=3.5)
        for x in (-12, 2, 16):
            pic.circle(x, y - 7, 2.3, fill=a["lace"], stroke=None)
    pic.path("M-24,10 C-6,14 12,14 28,8", fill=None, stroke=a["trim"], width=3.5)
    pic.line([(-18, -56), (22, -57)], stroke=a["light"], width=3)
    return pic


def forearm(c):
    a = c["armour"]
    pic = Picture.box(-14, -18, FOREARM + 20, 18)
    pic.capsule(0, 0, FOREARM - 6, 0, 11, fill=(a["dark"] if a else c["robe"]), width=LW)
    if a:
        pic.rect(6, -8, FOREARM - 8, 8, r=3, fill=a["plate"], width=3.5)
        pic.line([(10, 0), (FOREARM - 10, 0)], stroke=a["lace"], width=2)
    else:
        pic.rect(FOREARM - 16, -11, FOREARM - 4, 11, r=3, fill=c["dark"], width=3.5)
    pic.rect(FOREARM - 6, -13, FOREARM + 14, 13, r=7, fill=P.SKIN, width=LW)
    for y in (-5, 3):
        pic.line([(FOREARM + 6, y), (FOREARM + 13, y)], width=2.5)
    return pic


def hakama(c):
    """Wide pleated trousers from the hem (y = 0) up to the waist (y = 140)."""
    pic = Picture.box(-78, -10, 78, 148)
    outline = "M-38,140 L38,140 L70,4 L10,4 L4,44 L-4,44 L-10,4 L-70,4 Z"
    pic.path(outline, fill=c["hakama"], width=LW)
    for x0, x1 in ((-18, -40), (0, -2), (18, 40), (-30, -58), (30, 58)):
        pic.line([(x0, 134), (x1, 8)], stroke=c["hakama_dark"], width=3.5)
    pic.path("M-70,4 L-10,4 L-14,16 L-66,16 Z", fill=c["hakama_dark"], stroke=None)
    pic.path("M10,4 L70,4 L66,16 L14,16 Z", fill=c["hakama_dark"], stroke=None)
    pic.path(outline, fill=None, width=LW)
    a = c["armour"]
    if a:
        for k, x in enumerate((-40, -4, 30)):
            pic.path(f"M{x - 16},138 L{x + 24},138 L{x + 26},{78 - k % 2 * 6} L{x - 20},{78 - k % 2 * 6} Z",
                     fill=a["plate"], width=4.5)
            for y in (120, 102):
                pic.line([(x - 18, y), (x + 25, y)], stroke=a["dark"], width=3)
                for dx in (-8, 4, 16):
                    pic.circle(x + dx, y - 5, 2.2, fill=a["lace"], stroke=None)
    return pic


def foot(c):
    pic = Picture.box(-22, -6, 32, 26)
    pic.path("M-18,0 L28,0 C30,6 28,10 24,12 L-16,12 Z", fill=P.WOOD, width=4)
    pic.path("M-14,10 C-16,18 -10,22 -2,22 L14,20 C22,18 26,14 24,10 Z", fill=P.WHITE if not c["armour"] else "#d8d2c4",
             width=4)
    pic.line([(4, 20), (6, 11)], stroke=P.WOOD_DARK, width=3)
    return pic


def katana():
    """The drawn katana: the grip spans both hands, the blade curves gently towards its back."""
    pic = Picture.box(-44, -18, 178, 24)
    blade = "M18,-4 C70,-4 120,0 168,10 L174,14 L160,16 C112,10 68,6 18,6 Z"
    pic.path(blade, fill=P.STEEL, width=4.5)
    pic.path("M22,0 C70,1 114,5 160,12", fill=None, stroke=P.STEEL_DARK, width=2)
    pic.rect(16, -6, 24, 8, r=2, fill=P.GOLD, width=3.5)
    pic.ellipse(12, 1, 5, 15, fill="#2b2530", width=4)
    pic.rect(-40, -6, 8, 7, r=4, fill="#2b2530", width=4.5)
    for x in range(-36, 6, 8):
        pic.path(f"M{x},-4 L{x + 4},1 L{x},5 L{x - 4},1 Z", fill=P.WHITE, stroke=None, opacity=0.85)
    pic.rect(-44, -6, -38, 7, r=2, fill=P.GOLD, width=3.5)
    return pic


def sheath():
    pic = Picture.box(-8, -14, 168, 16)
    pic.path("M0,-6 C50,-6 100,-3 150,4 L156,10 C104,5 50,6 0,6 Z", fill="#2b2530", width=4.5)
    pic.path("M10,1 C60,1 104,3 146,8", fill=None, stroke="#5a5068", width=2.5)
    pic.rect(-4, -8, 8, 8, r=2, fill=P.GOLD, width=3.5)
    pic.ellipse(154, 8, 7, 5, rot=8, fill=P.GOLD, width=3.5)
    return pic
