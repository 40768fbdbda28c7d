"""svg.py: a small SVG writer for our flat, outlined art, drawn in y-up units and rasterised with rsvg-convert.

Every picture is a box of w x h reference units with its origin at the centre and y pointing up, the
same frame the engine uses, so a part can be drawn in the coordinates of the bone it hangs on.
"""
import math
import os
import subprocess
import tempfile

INK = "#1b1626"      # the outline colour of everything
LINE = 5.0           # the outline width of characters and icons, in reference units


def fmt(v):
    """A number as short SVG text."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    """Points (x, y) in y-up units as SVG text (y is flipped by the picture's transform)."""
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def style(fill=None, stroke=INK, width=LINE, opacity=None, extra=""):
    parts = [f'fill="{fill if fill else "none"}"']
    if stroke and width:
        parts.append(f'stroke="{stroke}" stroke-width="{fmt(width)}" stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None:
        parts.append(f'opacity="{fmt(opacity)}"')
    if extra:
        parts.append(extra)
    return " ".join(parts)


class Picture:
    """An SVG picture of w x h units, origin at the centre, y up."""

    def __init__(self, w, h, cx=0.0, cy=0.0):
        self.w, self.h = w, h
        self.cx, self.cy = cx, cy   # the point of the drawing's coordinates that lands in the picture's centre
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix="g"):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def add(self, element):
        self.body.append(element)
        return self

    # Shapes. Every one takes the same style keywords: fill, stroke, width, opacity, extra.
    def poly(self, points, **kw):
        return self.add(f'<polygon points="{pts(points)}" {style(**kw)}/>')

    def line(self, points, **kw):
        kw.setdefault("fill", None)
        return self.add(f'<polyline points="{pts(points)}" {style(**kw)}/>')

    def circle(self, cx, cy, r, **kw):
        return self.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {style(**kw)}/>')

    def ellipse(self, cx, cy, rx, ry, rot=0, **kw):
        t = f' transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})"' if rot else ""
        return self.add(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"{t} {style(**kw)}/>')

    def rect(self, x0, y0, x1, y1, r=0, **kw):
        x, y = min(x0, x1), min(y0, y1)
        return self.add(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(abs(x1 - x0))}" height="{fmt(abs(y1 - y0))}" '
                        f'rx="{fmt(r)}" {style(**kw)}/>')

    def path(self, d, **kw):
        return self.add(f'<path d="{d}" {style(**kw)}/>')

    def capsule(self, x0, y0, x1, y1, r, **kw):
        """A stroke-shaped bar from (x0, y0) to (x1, y1) with round ends of radius r."""
        ang = math.atan2(y1 - y0, x1 - x0)
        nx, ny = -math.sin(ang) * r, math.cos(ang) * r
        d = (f"M{fmt(x0 + nx)},{fmt(y0 + ny)} L{fmt(x1 + nx)},{fmt(y1 + ny)} "
             f"A{fmt(r)},{fmt(r)} 0 0 0 {fmt(x1 - nx)},{fmt(y1 - ny)} L{fmt(x0 - nx)},{fmt(y0 - ny)} "
             f"A{fmt(r)},{fmt(r)} 0 0 0 {fmt(x0 + nx)},{fmt(y0 + ny)} Z")
        return self.path(d, **kw)

    def group(self, inner, transform="", opacity=None, clip=None):
        attrs = []
        if transform:
            attrs.append(f'transform="{transform}"')
        if opacity is not None:
            attrs.append(f'opacity="{fmt(opacity)}"')
        if clip:
            attrs.append(f'clip-path="url(#{clip})"')
        return self.add(f'<g {" ".join(attrs)}>{"".join(inner)}</g>')

    def linear(self, stops, x0, y0, x1, y1):
        """A linear gradient between two points (y-up units); returns its fill reference."""
        gid = self.uid("lin")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{fmt(x0)}" y1="{fmt(y0)}" '
                         f'x2="{fmt(x1)}" y2="{fmt(y1)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, box=False):
        """A radial gradient in units, or (box=True) stretched over the shape it fills, which makes an
        ellipse fade evenly to its edge."""
        gid = self.uid("rad")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in _stops(stops))
        units = "objectBoundingBox" if box else "userSpaceOnUse"
        self.defs.append(f'<radialGradient id="{gid}" gradientUnits="{units}" cx="{fmt(cx)}" cy="{fmt(cy)}" '
                         f'r="{fmt(r)}">{s}</radialGradient>')
        return f"url(#{gid})"

    def clip_path(self, element):
        cid = self.uid("clip")
        self.defs.append(f'<clipPath id="{cid}">{element}</clipPath>')
        return cid

    def svg(self):
        w, h = self.w, self.h
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{fmt(w)}" height="{fmt(h)}" viewBox="{fmt(-w / 2)} {fmt(-h / 2)} {fmt(w)} {fmt(h)}">'
                f'<defs>{"".join(self.defs)}</defs><g transform="scale(1,-1) translate({fmt(-self.cx)},{fmt(-self.cy)})">'
                f'{"".join(self.body)}</g></svg>')

    @classmethod
    def box(cls, x0, y0, x1, y1):
        """A picture covering x0..x1, y0..y1 of the coordinates it is drawn in (a bone's, for a part)."""
        return cls(x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2)


def _stops(stops):
    for s in stops:
        yield (s[0], s[1], s[2] if len(s) > 2 else 1.0)


def rasterise(svg_text, out_png, px_w, px_h):
    """Writes the SVG as a PNG of px_w x px_h pixels (the picture is scaled to fill it)."""
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(int(px_w)), "-h", str(int(px_h)), "-o", out_png, tmp], check=True)
    finally:
        os.unlink(tmp)


def rotate(p, deg, about=(0.0, 0.0)):
    """Point p turned counter-clockwise by deg degrees about `about`."""
    a = math.radians(deg)
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + x * math.cos(a) - y * math.sin(a), about[1] + x * math.sin(a) + y * math.cos(a))


def star_points(cx, cy, r_out, r_in, n, start=90):
    """The corners of an n-pointed star."""
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_path(cx, cy, s):
    """A heart of about 2s wide and 1.9s tall centred near (cx, cy), as path data in y-up units."""
    def p(x, y):
        return f"{fmt(cx + x * s)},{fmt(cy + y * s)}"
    return (f"M{p(0, -0.95)} C{p(-0.35, -0.62)} {p(-1.0, -0.2)} {p(-1.0, 0.32)} "
            f"C{p(-1.0, 0.78)} {p(-0.62, 0.98)} {p(-0.42, 0.98)} C{p(-0.2, 0.98)} {p(-0.05, 0.86)} {p(0, 0.7)} "
            f"C{p(0.05, 0.86)} {p(0.2, 0.98)} {p(0.42, 0.98)} C{p(0.62, 0.98)} {p(1.0, 0.78)} {p(1.0, 0.32)} "
            f"C{p(1.0, -0.2)} {p(0.35, -0.62)} {p(0, -0.95)} Z")


def smooth_path(points, closed=True):
    """A smooth closed (or open) curve through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    d = [f"M{fmt(points[0][0])},{fmt(points[0][1])}"]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if (closed or i > 0) else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (closed or i + 2 < n) else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def crescent_points(cx, cy, r, bx, by, br, n=90):
    """The outline of a disc (cx, cy, r) with the disc (bx, by, br) bitten out of it."""
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        p = (cx + r * math.cos(a), cy + r * math.sin(a))
        if math.hypot(p[0] - bx, p[1] - by) >= br:
            out.append((a, p))
    # Start just after the bite so the kept arc is one run.
    if not out:
        return []
    gaps = [(out[(k + 1) % len(out)][0] - out[k][0]) % (2 * math.pi) for k in range(len(out))]
    start = (gaps.index(max(gaps)) + 1) % len(out)
    outer = [p for _, p in out[start:] + out[:start]]
    a0 = math.atan2(outer[-1][1] - by, outer[-1][0] - bx)
    a1 = math.atan2(outer[0][1] - by, outer[0][0] - bx)
    span = (a1 - a0) % (2 * math.pi)
    mid = a0 + span / 2
    if math.hypot(bx + br * math.cos(mid) - cx, by + br * math.sin(mid) - cy) > r:
        span -= 2 * math.pi   # the other way round the bite is the one inside the disc
    inner = [(bx + br * math.cos(a0 + span * k / 40), by + br * math.sin(a0 + span * k / 40)) for k in range(41)]
    return outer + inner
