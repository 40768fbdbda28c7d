"""scenery.py: the battle backdrop (night sky, moon, bamboo cliffs, the two rope posts) and the cloud strip."""
import math
import random

import palette as P
from svg import Picture, fmt, smooth_path, star_points

# Where the backdrop expects the rope: its centre line in reference units, and the posts that hold it.
ROPE_Y = -150
POST_X = 760
POST_TOP = -96
CLIFF_TOP = -222
# The picture covers the widest and tallest view (engine/view.h); the 1920 x 1080 middle is the safe
# area every screen lays out in, and the rest carries the scenery on to any screen's edges.
WIDTH, HEIGHT = 2560, 1440
# The moon stands right of every screen's title and panel, below the corner controls and the wave
# banner, so no cream text ever lies on it.
MOON = (820, 280)
HALF_W, HALF_H = WIDTH / 2, HEIGHT / 2


def bamboo_stalk(pic, x, y0, y1, w, seed, leaves=True, colours=(P.BAMBOO, P.BAMBOO_LIGHT, P.BAMBOO_DARK), line=3.5):
    rnd = random.Random(seed)
    body, light, dark = colours
    pic.rect(x - w / 2, y0, x + w / 2, y1, fill=body, width=line)
    pic.rect(x - w / 2 + w * 0.18, y0, x - w / 2 + w * 0.36, y1, fill=light, stroke=None, opacity=0.7)
    y = y0 + rnd.uniform(40, 90)
    while y < y1 - 20:
        pic.line([(x - w / 2 - 1, y), (x + w / 2 + 1, y)], stroke=dark, width=line + 1)
        pic.line([(x - w / 2 + 2, y + 4), (x + w / 2 - 2, y + 4)], stroke=light, width=1.5, opacity=0.8)
        if leaves and rnd.random() < 0.45:
            side = rnd.choice((-1, 1))
            bamboo_leaves(pic, x + side * w / 2, y, side, rnd)
        y += rnd.uniform(85, 120)


def bamboo_leaves(pic, x, y, side, rnd, colour=P.LEAF, dark=P.LEAF_DARK, line=3):
    pic.line([(x, y), (x + side * 26, y + 14)], stroke=dark, width=3)
    for k in range(rnd.randint(2, 4)):
        ang = math.radians(rnd.uniform(-40, 15))
        length = rnd.uniform(55, 85)
        bx, by = x + side * 22, y + 12
        tip = (bx + side * length * math.cos(ang), by + length * math.sin(ang))
        mid = ((bx + tip[0]) / 2, (by + tip[1]) / 2)
        nx, ny = -(tip[1] - by) / length * 9, (tip[0] - bx) / length * 9
        d = (f"M{fmt(bx)},{fmt(by)} Q{fmt(mid[0] + nx)},{fmt(mid[1] + ny)} {fmt(tip[0])},{fmt(tip[1])} "
             f"Q{fmt(mid[0] - nx)},{fmt(mid[1] - ny)} {fmt(bx)},{fmt(by)} Z")
        pic.path(d, fill=colour if k % 2 == 0 else dark, width=line)


def far_bamboo(pic, x, y0, y1, rnd):
    c = P.FAR_BAMBOO
    pic.rect(x - 6, y0, x + 6, y1, fill=c, stroke=None)
    y = y0 + 50
    while y < y1:
        pic.rect(x - 8, y - 2, x + 8, y + 2, fill=P.NEAR_HILL, stroke=None)
        y += 55
    for k in range(4):
        ang = math.radians(rnd.uniform(200, 340) if k % 2 else rnd.uniform(20, 160))
        tip = (x + 48 * math.cos(ang), y1 + 20 * math.sin(ang) + 6)
        pic.path(f"M{fmt(x)},{fmt(y1)} Q{fmt((x + tip[0]) / 2)},{fmt(tip[1] + 8)} {fmt(tip[0])},{fmt(tip[1])} "
                 f"Q{fmt((x + tip[0]) / 2)},{fmt(tip[1] - 8)} {fmt(x)},{fmt(y1)} Z", fill=c, stroke=None)


def cliff(pic, points, facets, seed):
    rnd = random.Random(seed)
    pic.poly(points, fill=P.ROCK, width=4)
    for f in facets:
        pic.poly(f, fill=P.ROCK_FACE, stroke=None)
    # Cracks in the rock.
    xs = [p[0] for p in points]
    for _ in range(7):
        x = rnd.uniform(min(xs) + 30, max(xs) - 30)
        y = rnd.uniform(-520, CLIFF_TOP - 60)
        pic.line([(x, y), (x + rnd.uniform(-20, 20), y - rnd.uniform(20, 45)),
                  (x + rnd.uniform(-30, 30), y - rnd.uniform(50, 80))], stroke=P.INK, width=3, opacity=0.6)


def post(pic, x):
    pic.rect(x - 19, CLIFF_TOP - 16, x + 19, POST_TOP, r=6, fill=P.WOOD, width=4.5)
    pic.rect(x - 11, CLIFF_TOP - 10, x - 3, POST_TOP - 10, fill=P.WOOD_LIGHT, stroke=None, opacity=0.8)
    pic.rect(x - 24, POST_TOP - 6, x + 24, POST_TOP + 14, r=6, fill=P.WOOD_DARK, width=4.5)
    pic.ellipse(x, CLIFF_TOP - 14, 34, 9, fill=P.ROCK_LIGHT, width=3.5)


def backdrop():
    pic = Picture(WIDTH, HEIGHT)
    rnd = random.Random(11)
    sky = pic.linear([(0, P.SKY_TOP), (0.32, P.SKY_HIGH), (0.58, P.SKY_MID), (0.76, P.SKY_LOW), (1, P.SKY_GLOW)],
                     0, 540, 0, -300)
    pic.rect(-HALF_W, -HALF_H, HALF_W, HALF_H, fill=sky, stroke=None)

    # Stars, thinning towards the horizon; a few four-point sparkles.
    for _ in range(90):
        x, y = rnd.uniform(-950, 950), 540 - abs(rnd.gauss(0, 280))
        if y < -40 or math.hypot(x - MOON[0], y - MOON[1]) < 190:
            continue
        pic.circle(x, y, rnd.uniform(1.2, 3.0), fill=P.STAR, stroke=None, opacity=rnd.uniform(0.45, 0.95))
    for x, y in ((-620, 410), (-180, 470), (250, 430), (760, 360), (-820, 250), (90, 300)):
        pic.poly(star_points(x, y, 11, 2.5, 4), fill=P.STAR, stroke=None, opacity=0.9)
    # More sky beyond the safe area, from a generator of its own so the middle stays as it was.
    outer = random.Random(12)
    for _ in range(70):
        x, y = outer.uniform(-HALF_W, HALF_W), outer.uniform(-40, HALF_H)
        if abs(x) < 950 and y < 540:
            continue
        pic.circle(x, y, outer.uniform(1.2, 3.0), fill=P.STAR, stroke=None, opacity=outer.uniform(0.45, 0.95))
    for x, y in ((-1120, 380), (1130, 520), (-400, 640), (520, 660), (1210, 180)):
        pic.poly(star_points(x, y, 11, 2.5, 4), fill=P.STAR, stroke=None, opacity=0.9)

    # The moon with its halo and a few soft craters.
    mx, my = MOON
    halo = pic.radial([(0, P.MOON, 0.35), (0.45, P.MOON, 0.12), (1, P.MOON, 0)], mx, my, 330)
    pic.circle(mx, my, 330, fill=halo, stroke=None)
    pic.circle(mx, my, 122, fill=P.MOON, stroke=P.MOON_SHADE, width=5)
    for cx, cy, r in ((-40, 30, 22), (30, -40, 30), (45, 45, 12), (-55, -45, 14), (5, 70, 9)):
        pic.circle(mx + cx, my + cy, r, fill=P.MOON_SHADE, stroke=None, opacity=0.75)

    # Far hills, a pagoda on one of them, and the nearer range.
    far = [(-HALF_W, -40), (-1120, -100), (-960, -90), (-820, -30), (-700, -70), (-560, 10), (-420, -60), (-300, -40), (-160, -110), (-20, -60),
           (120, -120), (260, -50), (400, -90), (540, -20), (700, -80), (840, -40), (960, -70), (1120, -10), (HALF_W, -60)]
    bottom = f" L{fmt(HALF_W)},{fmt(-HALF_H - 20)} L{fmt(-HALF_W)},{fmt(-HALF_H - 20)} Z"
    pic.path(smooth_path(far, closed=False) + bottom, fill=P.FAR_HILL, stroke=None)
    pagoda(pic, -560, 6)
    near = [(-HALF_W, -130), (-1120, -190), (-960, -170), (-760, -120), (-600, -175), (-430, -130), (-250, -195), (-60, -150), (120, -200),
            (300, -140), (480, -185), (650, -125), (820, -170), (960, -140), (1120, -180), (HALF_W, -120)]
    pic.path(smooth_path(near, closed=False) + bottom, fill=P.NEAR_HILL, stroke=None)

    # The chasm darkens with depth; mist drifts in it.
    deep = pic.linear([(0, P.CHASM, 0), (1, P.CHASM, 0.95)], 0, -200, 0, -540)
    pic.rect(-HALF_W, -HALF_H, HALF_W, -200, fill=deep, stroke=None)
    mist = pic.radial([(0, P.MIST, 1), (0.6, P.MIST, 0.5), (1, P.MIST, 0)], box=True)
    for x, y, rx, ry, a in ((-300, -300, 480, 70, 0.3), (260, -330, 520, 80, 0.26), (0, -430, 760, 110, 0.3),
                            (-120, -250, 340, 36, 0.22), (380, -262, 300, 32, 0.2)):
        pic.ellipse(x, y, rx, ry, fill=mist, stroke=None, opacity=a)

    # Far bamboo on the cliff tops, flat and dark, behind the cliffs.
    for x in (-1230, -1150, -1060, -930, -905, -868, -712, -688, 692, 716, 872, 912, 1040, 1130, 1240):
        h = rnd.uniform(140, 260)
        far_bamboo(pic, x, CLIFF_TOP - 10, CLIFF_TOP + h, rnd)

    left = [(-960, -HALF_H), (-HALF_W, -HALF_H), (-HALF_W, -196), (-1120, -204), (-960, -208), (-880, -200), (-800, -214), (-700, -216), (-662, -236), (-648, -282),
            (-620, -330), (-632, -390), (-600, -446), (-612, -HALF_H)]
    left_facets = [[(-700, -216), (-662, -236), (-648, -282), (-690, -300), (-720, -240)],
                   [(-620, -330), (-632, -390), (-600, -446), (-650, -450), (-668, -380)],
                   [(-612, -HALF_H), (-600, -446), (-640, -470), (-660, -HALF_H)]]
    right = [(960, -HALF_H), (HALF_W, -HALF_H), (HALF_W, -206), (1110, -218), (960, -214), (880, -204), (800, -216), (704, -214), (668, -232), (652, -276),
             (630, -318), (646, -372), (612, -430), (626, -480), (612, -HALF_H)]
    right_facets = [[(704, -214), (668, -232), (652, -276), (690, -296), (722, -236)],
                    [(646, -372), (612, -430), (626, -480), (666, -470), (676, -400)]]
    cliff(pic, left, left_facets, 3)
    cliff(pic, right, right_facets, 4)
    # Moss along the cliff tops.
    for pts_ in (left[2:9], right[2:9]):
        pic.line(pts_, stroke=P.LEAF_DARK, width=12)
        pic.line(pts_, stroke=P.LEAF, width=5)

    post(pic, -POST_X)
    post(pic, POST_X)

    # Tall bamboo framing both edges of the screen, in front of everything.
    for i, (x, w) in enumerate(((-938, 26), (-892, 22), (-842, 18), (846, 18), (894, 24), (940, 26))):
        bamboo_stalk(pic, x, -HALF_H - 20, HALF_H + 20, w, 20 + i)
    # and a thicker grove beyond them, out to the widest view.
    for i, (x, w) in enumerate(((-1250, 30), (-1190, 24), (-1100, 28), (-1030, 20), (1025, 22), (1095, 28),
                                (1180, 24), (1248, 30))):
        bamboo_stalk(pic, x, -HALF_H - 20, HALF_H + 20, w, 40 + i)
    for x, y, side in ((-830, 420, 1), (-880, 250, 1), (-835, 90, 1), (834, 440, -1), (884, 300, -1),
                       (838, 130, -1), (-830, -60, 1), (834, -40, -1), (-1020, 380, 1), (1015, 420, -1), (-1090, -120, 1),
                          (1085, -90, -1), (-1010, 620, 1), (1020, 600, -1)):
        bamboo_leaves(pic, x, y, side, random.Random(int(x + y)))
    return pic


def pagoda(pic, x, y):
    c = "#332f63"
    pic.rect(x - 4, y, x + 4, y + 92, fill=c, stroke=None)
    for k, (w, h) in enumerate(((46, 22), (38, 20), (30, 18), (22, 16))):
        base = y + k * 22
        pic.poly([(x - w, base + 8), (x + w, base + 8), (x + w * 0.55, base + h), (x - w * 0.55, base + h)],
                 fill=c, stroke=None)
        pic.rect(x - w * 0.45, base - 6, x + w * 0.45, base + 8, fill=c, stroke=None)


def clouds():
    """A strip of soft clouds that wraps around: its left and right edges join up."""
    w, h = 1920, 320
    pic = Picture(w, h)
    rnd = random.Random(5)
    banks = []
    for k in range(6):
        x = -w / 2 + k * w / 6 + rnd.uniform(-50, 50)
        y = rnd.uniform(-20, 25)
        banks.append((x, y, rnd.uniform(125, 170), rnd.uniform(0.8, 1.0)))
    for layer, (fill, rim, alpha) in enumerate(((P.SKY_LOW, "#9a8cc8", 0.6), ("#8e86c4", "#c4bce8", 0.75))):
        for x, y, size, s in banks:
            for shift in (-w, 0, w):
                cx = x + shift + layer * 60
                cy = y - layer * 18
                if cx + size * 1.2 < -w / 2 or cx - size * 1.2 > w / 2:
                    continue
                cloud_shape(pic, cx, cy, size * s * (1 - layer * 0.25), fill, rim, alpha)
    return pic


def cloud_shape(pic, cx, cy, size, fill, rim, alpha):
    puffs = [(-0.62, -0.05, 0.32), (-0.3, 0.16, 0.42), (0.08, 0.24, 0.5), (0.45, 0.1, 0.38), (0.72, -0.06, 0.26)]
    flat = cy - size * 0.2
    body = "".join(f'<circle cx="{fmt(cx + dx * size)}" cy="{fmt(cy + dy * size)}" r="{fmt(r * size)}"/>'
                   for dx, dy, r in puffs)
    body += (f'<rect x="{fmt(cx - size * 0.72)}" y="{fmt(flat - size * 0.12)}" width="{fmt(size * 1.44)}" '
             f'height="{fmt(size * 0.32)}" rx="{fmt(size * 0.16)}"/>')
    # Outline first (the same shapes drawn wider), then the fill over it: one clean silhouette.
    pic.add(f'<g opacity="{fmt(alpha)}"><g fill="{rim}" stroke="{rim}" stroke-width="8">{body}</g>'
            f'<g fill="{fill}">{body}</g></g>')


def pictures():
    yield "backdrop", backdrop(), 1.0
    yield "clouds", clouds(), 1.0
