"""compose.py: draws a posed skeleton from its PNG parts into an SVG, as the engine would draw its quads.

Used for the warrior pictures of the shop and for the previews on the contact sheet.
"""
import base64
import os

from svg import fmt

_cache = {}
_ids = [0]


def data_uri(png_path):
    if png_path not in _cache:
        with open(png_path, "rb") as f:
            _cache[png_path] = "data:image/png;base64," + base64.b64encode(f.read()).decode()
    return _cache[png_path]


def quads_bounds(quads):
    xs = [p[0] for _, c, _ in quads for p in c]
    ys = [p[1] for _, c, _ in quads for p in c]
    return min(xs), min(ys), max(xs), max(ys)


def quad_elements(quads, images_dir, flip_x=False):
    """SVG <image> elements (in a y-up group) for the quads; a tint other than white uses a colour filter."""
    out = []
    filters = []
    for n, (image, corners, color) in enumerate(quads):
        path = os.path.join(images_dir, image + ".png")
        if not os.path.exists(path) or color[3] <= 0.001:
            continue
        bl, br, tr, tl = corners
        if flip_x:
            bl, br, tr, tl = [(-p[0], p[1]) for p in (bl, br, tr, tl)]
        # Unit square (0,0) top-left of the image maps to tl, (1,0) to tr, (0,1) to bl.
        a, b = tr[0] - tl[0], tr[1] - tl[1]
        c, d = bl[0] - tl[0], bl[1] - tl[1]
        m = f"matrix({fmt(a)} {fmt(b)} {fmt(c)} {fmt(d)} {fmt(tl[0])} {fmt(tl[1])})"
        attrs = ""
        if any(abs(color[i] - 1) > 1e-3 for i in range(3)):
            _ids[0] += 1
            fid = f"tint{_ids[0]}"
            filters.append(f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                           f'values="{fmt(color[0])} 0 0 0 0 0 {fmt(color[1])} 0 0 0 0 0 {fmt(color[2])} 0 0 0 0 0 1 0"/></filter>')
            attrs += f' filter="url(#{fid})"'
        if color[3] < 0.999:
            attrs += f' opacity="{fmt(color[3])}"'
        out.append(f'<g transform="{m}"{attrs}><image x="0" y="0" width="1" height="1" preserveAspectRatio="none" '
                   f'xlink:href="{data_uri(path)}"/></g>')
    return "".join(filters), "".join(out)


def compose_svg(quads, images_dir, box, px_per_unit=1.0, background=None):
    """An SVG of the quads within box = (x0, y0, x1, y1) in skeleton units."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    defs, body = quad_elements(quads, images_dir)
    bg = f'<rect x="{fmt(x0)}" y="{fmt(-y1)}" width="{fmt(w)}" height="{fmt(h)}" fill="{background}"/>' if background else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{fmt(w * px_per_unit)}" height="{fmt(h * px_per_unit)}" viewBox="{fmt(x0)} {fmt(-y1)} {fmt(w)} {fmt(h)}">'
            f'<defs>{defs}</defs>{bg}<g transform="scale(1,-1)">{body}</g></svg>')
