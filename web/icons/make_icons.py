"""make_icons.py: draws the home-screen icons of the web page (a moonlit rope and a blade) with the art tools.

Usage: python3 web/icons/make_icons.py   (from anywhere; needs rsvg-convert, as tools/art does)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art"))

import palette as pal  # noqa: E402
from svg import Picture, rasterise  # noqa: E402


def emblem(maskable):
    """The icon on a 100 x 100 box; a maskable one keeps its drawing inside the centre's safe circle."""
    p = Picture(100, 100)
    sky = p.linear([(0, pal.SKY_TOP), (0.6, pal.SKY_MID), (1, pal.SKY_GLOW)], 0, 50, 0, -50)
    if maskable:
        p.rect(-50, -50, 50, 50, fill=sky, stroke=None)
    else:
        p.rect(-46, -46, 46, 46, r=18, fill=sky, stroke=pal.INK, width=3)
    k = 0.78 if maskable else 1.0  # the safe zone of a maskable icon is the middle 80 %
    p.circle(12 * k, 14 * k, 22 * k, fill=pal.MOON, stroke=None)
    p.circle(20 * k, 20 * k, 6 * k, fill=pal.MOON_SHADE, stroke=None)
    # The rope hangs from the top edge; the blade crosses it.
    p.capsule(-8 * k, 46, -8 * k, -30 * k, 3.6 * k, fill=pal.ROPE, stroke=pal.INK, width=2.2 * k)
    for y in range(-24, 44, 9):
        p.line([(-11.2 * k, y * k), (-4.8 * k, (y + 5) * k)], stroke=pal.ROPE_DARK, width=1.6 * k)
    p.poly([(-34 * k, -30 * k), (26 * k, 22 * k), (30 * k, 20 * k), (-30 * k, -34 * k)],
           fill=pal.STAR, stroke=pal.INK, width=2.2 * k)
    p.capsule(-38 * k, -34 * k, -29 * k, -26 * k, 3.2 * k, fill=pal.WOOD_DARK, stroke=pal.INK, width=2 * k)
    return p


def main():
    for name, px, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                               ("maskable-512.png", 512, True)):
        rasterise(emblem(maskable).svg(), os.path.join(HERE, name), px, px)
        print(f"wrote {name}")


if __name__ == "__main__":
    main()
