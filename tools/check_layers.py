#!/usr/bin/env python3
"""Fails when an #include under src/ points up or across the game's layers (docs/architecture.md).

Each folder may include only the folders listed for it; a folder missing from the table is an error
too, so a new folder must be given its place."""
import os
import re
import sys

LOWER = {
    "engine": set(),
    "engine/headless": {"engine"},
    "engine/sdl": {"engine"},
    "platform": {"engine"},
    "game": {"platform", "engine"},
    "battle": {"game", "platform", "engine"},
    "menus": {"battle", "game", "platform", "engine"},
    "levels": {"battle", "game", "platform", "engine"},
    "tutorials": {"battle", "game", "platform", "engine"},
    "runtime": {"menus", "levels", "tutorials", "battle", "game", "platform", "engine"},
    "app": {"runtime", "menus", "levels", "tutorials", "battle", "game", "platform", "engine",
            "engine/headless", "engine/sdl"},
}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def main(root):
    src = os.path.join(root, "src")
    faults = []
    for folder, _, files in os.walk(src):
        # A folder's web/ holds its browser build's files, in the same layer as the folder.
        here = re.sub(r"/web$", "", os.path.relpath(folder, src))
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            if here not in LOWER:
                faults.append(f"{os.path.relpath(path, root)}: folder src/{here} has no place in the layers")
                continue
            for number, line in enumerate(open(path, errors="replace"), 1):
                match = INCLUDE.match(line)
                if not match or not os.path.exists(os.path.join(src, match.group(1))):
                    continue
                there = os.path.dirname(os.path.normpath(match.group(1)))
                if there != here and there not in LOWER[here]:
                    faults.append(f"{os.path.relpath(path, root)}:{number}: src/{here} may not include "
                                  f"\"{match.group(1)}\" (src/{there} is not below it)")
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} includes out of order" if faults else "layers: every include points down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
