"""make_art.py: writes every picture (assets/images) and skeleton (assets/skeletons) of the game.

Usage: python3 tools/art/make_art.py [--only PREFIX]   (from anywhere; paths are found from this file)
"""
import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import demo      # noqa: E402
import interface  # noqa: E402
import ninja     # noqa: E402
import rope      # noqa: E402
import samurai   # noqa: E402
import scenery   # noqa: E402
from svg import rasterise  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")
SKELETONS = os.path.join(ROOT, "assets", "skeletons")
# The engine demo is no part of the game: its pictures live with the tests' demo assets.
DEMO_IMAGES = os.path.join(ROOT, "tests", "fixtures", "demo", "images")


# Folders that hold only generated character parts: a part that is no longer drawn is removed.
PART_FOLDERS = ("ninja", "samurai")


def remove_stale(names):
    for folder in PART_FOLDERS:
        for f in os.listdir(os.path.join(IMAGES, folder)):
            if f.endswith(".png") and f"{folder}/{f[:-4]}" not in names:
                os.remove(os.path.join(IMAGES, folder, f))
                print(f"removed stale {folder}/{f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", default="", help="only pictures whose name starts with this")
    args = parser.parse_args()

    jobs = []
    for module in (demo, scenery, rope, interface, ninja, samurai):
        for name, pic, scale in module.pictures():
            if name.startswith(args.only):
                jobs.append((name, pic, scale, DEMO_IMAGES if module is demo else IMAGES))
    names = [j[0] for j in jobs]
    if len(names) != len(set(names)):
        sys.exit("two pictures share a name")

    def render(job):
        name, pic, scale, folder = job
        rasterise(pic.svg(), os.path.join(folder, name + ".png"), round(pic.w * scale), round(pic.h * scale))
        return name

    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        done = list(pool.map(render, jobs))
    print(f"{len(done)} pictures written to assets/images and the demo's to tests/fixtures/demo/images")
    if not args.only:
        remove_stale(set(names))

    os.makedirs(SKELETONS, exist_ok=True)
    for module in (ninja, samurai, rope):
        for name, rig in module.skeletons():
            rig.write(os.path.join(SKELETONS, name + ".json"))
            print(f"skeleton {name}.json written")
    # The shop's warrior pictures are drawn from the samurai's parts, so they come last.
    if not args.only or args.only.startswith("SamuraiImages"):
        for name in samurai.portraits(IMAGES):
            print(f"portrait {name} written")


if __name__ == "__main__":
    main()
