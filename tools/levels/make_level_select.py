#!/usr/bin/env python3
"""Writes the level select screen (assets/screens/LevelSelectScene.json) and the six clips that slide
its three page containers (assets/clips/*PageNavigateTo*1Animation.json).

42 levels on two pages of 21 (seven columns, three rows); the third container stays, empty, so every
page clip has its three parts. Every level starts with the locked look: the lock shown, the banner's
button off, the number and the six stars hidden; the screen's controller opens the levels the
progress allows. A banner is 200 units square, well above a thumb's 48 dp on a phone.
Run from anywhere: python3 tools/levels/make_level_select.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
LEVELS = 42
PER_PAGE = 21
COLUMNS = 7
PAGE_WIDTH = 1920
SLIDE = 0.4  # seconds a page takes to slide in
BANNER = 200
COLUMN_STEP = 230
ROW_Y = (200, -30, -260)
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


def level_banner(number, x, y):
    n = str(number)
    stars = []
    for side, sx in (("left", -56), ("middle", 0), ("right", 56)):
        stars.append({"name": f"level{n}{side}EmptyStar", "position": [sx, -62], "size": [52, 52],
                      "components": [image("ui/starEmpty", enabled=False)]})
    for side, sx in (("left", -56), ("middle", 0), ("right", 56)):
        stars.append({"name": f"level{n}{side}GoldenStar", "position": [sx, -62], "size": [52, 52],
                      "components": [image("ui/star", enabled=False)]})
    return {
        "name": f"level{n}Banner", "position": [x, y], "size": [BANNER, BANNER],
        "components": [
            image(color=[0.13, 0.15, 0.24, 0.94], raycast=True, shape="rounded", radius=40),
            {"type": "Button", "target": "Canvas", "operation": "StartLevel", "argument": n, "enabled": False},
        ],
        "children": [
            {"name": f"level{n}Number", "position": [0, 18], "size": [BANNER, 110],
             "components": [{"type": "Text", "text": n, "fontSize": 84, "color": CREAM, "enabled": False}]},
            {"name": f"level{n}Lock", "position": [0, 8], "size": [96, 96],
             "components": [image("ui/lock", color=[1, 1, 1, 0.85])]},
        ] + stars,
    }


def page(index):
    first = index * PER_PAGE + 1
    banners = []
    for slot in range(PER_PAGE):
        number = first + slot
        if number > LEVELS:
            break
        row, column = divmod(slot, COLUMNS)
        banners.append(level_banner(number, (column - (COLUMNS - 1) / 2) * COLUMN_STEP, ROW_Y[row]))
    return {"name": CONTAINERS[index], "position": [index * PAGE_WIDTH, 0], "size": [PAGE_WIDTH, 1080],
            "components": [{"type": "ClipPlayer", "clips": [f"{CLIP_STEMS[index]}NavigateToLeft1Animation",
                                                             f"{CLIP_STEMS[index]}NavigateToRight1Animation"]}],
            "children": banners}


def page_control(name, icon, side, operation, flip, shown):
    """A round page button at the left (side 0) or right (side 1) edge; its image and its arrow's
    image are the control's two images."""
    return {"name": name, "anchor": [side, 0.5], "position": [80 if side == 0 else -80, -30], "size": [120, 120],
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
    return {"objects": [
        {"name": "Backdrop", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "components": [image("backdrop")]},
        {"name": "Canvas", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "components": [{"type": "LevelSelectScript"}, {"type": "AudioSource", "clip": "menuMusic", "loop": True}],
         "children": [
             {"name": "TitleShadow", "position": [6, 393], "size": [1200, 150],
              "components": [{"type": "Text", "text": "Choose a level", "fontSize": 96, "color": [0, 0, 0, 0.55]}]},
             {"name": "Title", "position": [0, 400], "size": [1200, 150],
              "components": [{"type": "Text", "text": "Choose a level", "fontSize": 96, "color": CREAM}]},
         ] + [page(index) for index in range(3)] + [
             page_control("previousButton", "btnPrev", 0, "PreviousPage", True, True),
             page_control("nextButton", "btnNext", 1, "NextPage", False, True),
             corner_button("backButton", [0, 1], 150, "Back", "Back"),
             corner_button("homeButton", [1, 1], -150, "Home", "Home"),
         ]},
    ]}


def clip(start, end):
    return {"length": SLIDE, "tracks": [{"property": "x", "keys": [[0, start], [SLIDE, end]]}]}


def main():
    (ROOT / "assets" / "screens" / "LevelSelectScene.json").write_text(fmt(screen()) + "\n")
    for index, stem in enumerate(CLIP_STEMS):
        home = index * PAGE_WIDTH
        for direction, start, end in (("Left", home, home - PAGE_WIDTH), ("Right", home - PAGE_WIDTH, home)):
            path = ROOT / "assets" / "clips" / f"{stem}NavigateTo{direction}1Animation.json"
            path.write_text(fmt(clip(start, end)) + "\n")


if __name__ == "__main__":
    main()
