#!/usr/bin/env python3
"""Writes the level select screen (assets/screens/LevelSelectScene.json) and the six clips that slide
its three page containers (assets/clips/*PageNavigateTo*1Animation.json).

42 levels on two pages, each holding whole chapters (assets/Levels/chapters.json: the first and last
level and a short title of each), a chapter a row of up to eleven; every chapter's title stands over
its own row in the chapter's own colour, and its banners wear that colour. The page arrows sit under
the rows, clear of the bamboo at every screen shape. The third container stays, empty, so every page
clip has its three parts. Every level starts with the locked look: the lock with the level's number
under it, the banner's start button off and its locked button on (a shake and a knock), the big number
and the six stars hidden; the screen's controller opens the levels the progress allows. A banner is
130 units square, well above a thumb's 48 dp on a phone.
Run from anywhere: python3 tools/levels/make_level_select.py   (--check: fail when the files differ)
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVELS = 42
PAGES = 2
COLUMNS = 11
ROWS_PER_PAGE = 2
PAGE_WIDTH = 1920
# Pages stand the widest view apart (engine/view.h), so the next page never peeks in at 20:9.
PAGE_SPACING = 2560
SLIDE = 0.4  # seconds a page takes to slide in
BANNER = 130
COLUMN_STEP = 158  # the focus ring (18 units out) stays clear of the next banner
ROW_TOP = 150      # the first row's centre; each chapter's title stands 130 above its row
ROW_STEP = 310
TITLE_ABOVE = 130
ARROWS_Y = -390    # the page arrows, under the rows
ARROWS_X = 150
CHAPTER_TINTS = ([0.13, 0.2, 0.3, 0.94], [0.3, 0.12, 0.14, 0.94], [0.14, 0.24, 0.2, 0.94], [0.24, 0.16, 0.3, 0.94])
CHAPTER_INKS = ([0.62, 0.82, 1, 1], [1, 0.6, 0.55, 1], [0.62, 0.95, 0.75, 1], [0.85, 0.7, 1, 1])
CREAM = [1, 0.94, 0.82, 1]
GOLD = [1, 0.85, 0.4, 1]
CONTAINERS = ("FirstPageContainer", "SecondPageContainer", "ThirdPageContainer")
CLIP_STEMS = ("FirstPage", "SecondPage", "ThirdPage")


def fmt(value, indent=0, width=120):
    """JSON with short lists and objects on one line, as the hand-written screens are."""
    one = json.dumps(value, separators=(", ", ": "))
    if len(one) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return one
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + fmt(item, indent + 2, width) for item in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(key) + ": " + fmt(item, indent + 2, width) for key, item in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def image(picture=None, color=None, enabled=True, raycast=False, **shape):
    component = {"type": "Image"}
    if picture:
        component["image"] = picture
    component.update(shape)
    if color:
        component["color"] = color
    component["raycastTarget"] = raycast
    if not enabled:
        component["enabled"] = False
    return component


def label(name, text, size):
    return {"name": name, "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
            "components": [{"type": "Text", "text": text, "fontSize": size, "color": CREAM}]}


def read_chapters():
    """The chapters in level order; they cover levels 1 to LEVELS without a gap."""
    chapters = json.loads((ROOT / "assets" / "Levels" / "chapters.json").read_text())["chapters"]
    expected = 1
    for chapter in chapters:
        if chapter["first"] != expected or chapter["last"] < chapter["first"] or not chapter["title"].strip():
            raise SystemExit(f"chapters.json: a chapter from level {expected} with a title expected")
        expected = chapter["last"] + 1
    if expected != LEVELS + 1:
        raise SystemExit(f"chapters.json: the chapters end at level {expected - 1}, not {LEVELS}")
    return chapters


def rows_of(chapter):
    return -(-(chapter["last"] - chapter["first"] + 1) // COLUMNS)


def pages_of(chapters):
    """Whole chapters per page, as many as its rows hold."""
    pages = [[]]
    for index, chapter in enumerate(chapters):
        held = sum(rows_of(c) for _, c in pages[-1])
        if pages[-1] and held + rows_of(chapter) > ROWS_PER_PAGE:
            pages.append([])
        if rows_of(chapter) > ROWS_PER_PAGE:
            raise SystemExit(f"chapters.json: chapter {index + 1} needs more rows than a page has")
        pages[-1].append((index, chapter))
    if len(pages) > PAGES:
        raise SystemExit(f"chapters.json: the chapters need {len(pages)} pages; the screen has {PAGES}")
    return pages


def level_banner(number, x, y, tint):
    n = str(number)
    stars = []
    for side, sx in (("left", -40), ("middle", 0), ("right", 40)):
        stars.append({"name": f"level{n}{side}EmptyStar", "position": [sx, -40], "size": [38, 38],
                      "components": [image("ui/starEmpty", enabled=False)]})
    for side, sx in (("left", -40), ("middle", 0), ("right", 40)):
        stars.append({"name": f"level{n}{side}GoldenStar", "position": [sx, -40], "size": [38, 38],
                      "components": [image("ui/star", enabled=False)]})
    return {
        "name": f"level{n}Banner", "position": [x, y], "size": [BANNER, BANNER],
        "components": [
            image(color=tint, raycast=True, shape="rounded", radius=40),
            {"type": "Button", "target": "Canvas", "operation": "StartLevel", "argument": n, "enabled": False},
            {"type": "Button", "target": "Canvas", "operation": "TapLockedLevel", "argument": n},
        ],
        "children": [
            {"name": f"level{n}Number", "position": [0, 14], "size": [BANNER, 80],
             "components": [{"type": "Text", "text": n, "fontSize": 60, "color": CREAM, "enabled": False}]},
            {"name": f"level{n}Lock", "position": [0, 16], "size": [68, 68],
             "components": [image("ui/lock", color=[1, 1, 1, 0.85])]},
            {"name": f"level{n}LockNumber", "position": [0, -40], "size": [BANNER, 42],
             "components": [{"type": "Text", "text": n, "fontSize": 34, "color": [1, 0.94, 0.82, 0.75]}]},
        ] + stars,
    }


def page(index, chapters_here):
    banners = []
    titles = []
    row = 0
    for chapter_index, chapter in chapters_here:
        tint = CHAPTER_TINTS[chapter_index % len(CHAPTER_TINTS)]
        text = f"{chapter_index + 1}. {chapter['title']} ({chapter['first']}-{chapter['last']})"
        titles.append({"name": f"chapter{chapter_index + 1}Title", "position": [0, ROW_TOP - row * ROW_STEP + TITLE_ABOVE],
                       "size": [PAGE_WIDTH * 0.8, 70],
                       "components": [{"type": "Text", "text": text, "fontSize": 48,
                                       "color": CHAPTER_INKS[chapter_index % len(CHAPTER_INKS)]}]})
        numbers = list(range(chapter["first"], chapter["last"] + 1))
        for start in range(0, len(numbers), COLUMNS):
            in_row = numbers[start:start + COLUMNS]
            for column, number in enumerate(in_row):
                x = (column - (len(in_row) - 1) / 2) * COLUMN_STEP
                banners.append(level_banner(number, x, ROW_TOP - row * ROW_STEP, tint))
            row += 1
    return {"name": CONTAINERS[index], "position": [index * PAGE_SPACING, 0], "size": [PAGE_WIDTH, 1080],
            "components": [{"type": "ClipPlayer", "clips": [f"{CLIP_STEMS[index]}NavigateToLeft1Animation",
                                                             f"{CLIP_STEMS[index]}NavigateToRight1Animation"]}],
            "children": titles + banners}


def page_control(name, icon, side, operation, flip, shown):
    """A round page button under the rows, left (side 0) or right (side 1) of the middle; its image
    and its arrow's image are the control's two images."""
    return {"name": name, "position": [-ARROWS_X if side == 0 else ARROWS_X, ARROWS_Y], "size": [120, 120],
            "components": [image(color=[0.2, 0.25, 0.36, 0.94], enabled=shown, raycast=True, shape="ellipse"),
                           {"type": "Button", "target": "Canvas", "operation": operation}],
            "children": [{"name": icon, "size": [64, 64], "rotationY": 180 if flip else 0,
                          "components": [image("ui/arrow", enabled=shown)]}]}


def corner_button(name, anchor, x, operation, text):
    return {"name": name, "anchor": anchor, "position": [x, -100], "size": [220, 100],
            "components": [image(color=[0.2, 0.25, 0.36, 0.94], raycast=True, shape="rounded", radius=38),
                           {"type": "Button", "target": "Canvas", "operation": operation}],
            "children": [label(name + "Label", text, 48)]}


def screen():
    pages = pages_of(read_chapters())
    pages += [[] for _ in range(3 - len(pages))]
    return {"back": "Back", "objects": [
        {"name": "Backdrop", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "components": [image("backdrop")]},
        {"name": "Canvas", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "components": [{"type": "LevelSelectScript"}, {"type": "AudioSource", "clip": "menuMusic", "loop": True}],
         "children": [
             {"name": "TitleShadow", "position": [6, 413], "size": [1200, 130],
              "components": [{"type": "Text", "text": "Choose a level", "fontSize": 84, "color": [0, 0, 0, 0.55]}]},
             {"name": "Title", "position": [0, 420], "size": [1200, 130],
              "components": [{"type": "Text", "text": "Choose a level", "fontSize": 84, "color": CREAM}]},
         ] + [page(index, pages[index]) for index in range(3)] + [
             page_control("previousButton", "btnPrev", 0, "PreviousPage", True, True),
             page_control("nextButton", "btnNext", 1, "NextPage", False, True),
             corner_button("backButton", [0, 1], 150, "Back", "Back"),
             corner_button("homeButton", [1, 1], -150, "Home", "Home"),
         ]},
    ]}


def clip(start, end):
    return {"length": SLIDE, "tracks": [{"property": "x", "keys": [[0, start], [SLIDE, end]]}]}


def files():
    """Each file the generator writes, with its text."""
    out = {ROOT / "assets" / "screens" / "LevelSelectScene.json": fmt(screen()) + "\n"}
    for index, stem in enumerate(CLIP_STEMS):
        home = index * PAGE_SPACING
        for direction, start, end in (("Left", home, home - PAGE_SPACING), ("Right", home - PAGE_SPACING, home)):
            out[ROOT / "assets" / "clips" / f"{stem}NavigateTo{direction}1Animation.json"] = fmt(clip(start, end)) + "\n"
    return out


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for path, text in files().items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if stale:
        print(f"not as tools/levels/make_level_select.py makes them: {', '.join(stale)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
