"""demo.py: the pictures of the engine demo screen: backdrop, an asymmetric badge and a simple figure."""
import palette as P
from svg import Picture, crescent_points, star_points


def backdrop():
    pic = Picture(1920, 1080)
    fill = pic.linear([(0, "#1d2a5a"), (0.55, "#3b3f86"), (1, "#8a6aa0")], 0, 540, 0, -540)
    pic.rect(-960, -540, 960, 540, fill=fill, stroke=None)
    return pic


def badge():
    """A round emblem whose left and right differ plainly, so a mirrored copy reads as mirrored."""
    pic = Picture(200, 200)
    pic.circle(0, 0, 92, fill=P.GOLD, width=7)
    pic.circle(0, 0, 74, fill=P.RED, width=5)
    # A crescent moon on the left, a star on the right, an arrow pointing right along the bottom.
    pic.poly(crescent_points(-30, 14, 32, -14, 22, 27), fill=P.MOON, width=4)
    pic.poly(star_points(30, 22, 24, 10, 5), fill=P.GOLD_LIGHT, width=4)
    pic.poly([(-46, -40), (20, -40), (20, -28), (50, -48), (20, -68), (20, -56), (-46, -56)], fill=P.WHITE, width=4)
    return pic


def head():
    pic = Picture(110, 110)
    pic.circle(0, 0, 50, fill=P.SKIN, width=5)
    pic.path("M-50,6 C-48,44 -10,58 18,52 C36,48 48,34 50,16 C30,30 -10,26 -50,6 Z", fill=P.HAIR, width=5)
    # Eyes and nose look to the right.
    pic.circle(16, -2, 6, fill=P.INK, stroke=None)
    pic.circle(38, -2, 5, fill=P.INK, stroke=None)
    pic.path("M48,-8 L56,-16 L46,-20", fill=P.SKIN, width=4)
    pic.path("M18,-26 C26,-32 36,-32 42,-26", width=4)
    return pic


def body():
    pic = Picture(140, 200)
    pic.rect(-62, -94, 62, 94, r=36, fill="#3f7fd0", width=6)
    pic.rect(-62, -20, 62, -2, fill=P.GOLD, width=5)
    pic.line([(-20, 88), (0, 50), (20, 88)], width=5)
    return pic


def arm():
    pic = Picture(140, 36)
    pic.capsule(-56, 0, 40, 0, 14, fill="#3f7fd0", width=5)
    pic.circle(50, 0, 15, fill=P.SKIN, width=5)
    return pic


def pictures():
    yield "demo/backdrop", backdrop(), 1.0
    yield "demo/badge", badge(), 1.0
    yield "demo/head", head(), 2.0
    yield "demo/body", body(), 2.0
    yield "demo/arm", arm(), 2.0
