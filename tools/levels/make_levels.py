#!/usr/bin/env python3
"""Writes the 42 level definitions (assets/Levels/level<N>.json) from the table of intentions in
tools/levels/intentions.txt: per level its target, the pace at its start and at its end, the shape of
the quickening between them, and the kinds of attack it allows.

The pace is spread over marks, one every few kills, so it quickens inside the level as well as from one
level to the next. "ramp" quickens evenly; "surge" (a chapter's finale) holds a gentler climb for its
first two thirds and then tightens hard to the end pace.

Run from anywhere:  python3 tools/levels/make_levels.py           (writes the files)
                    python3 tools/levels/make_levels.py --check   (fails when a shipped file differs)
For trials, --table FILE and --out FOLDER read another table and write elsewhere (the balancer plays
them with ROPEGUARD_ASSETS set to an assets copy holding that folder as Levels/).
"""
import argparse
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "tools" / "levels" / "intentions.txt"
OUT = ROOT / "assets" / "Levels"
MARKS = 20
KILLS_PER_MARK = 3  # a new pace every three kills or so
SHAPES = ("ramp", "surge")


class TableError(Exception):
    pass


def chance(text, where):
    """'-' for a kind the level leaves out, else '1/N' for a one-in-N draw per attack."""
    if text == "-":
        return 0
    if not text.startswith("1/") or not text[2:].isdigit() or int(text[2:]) < 1:
        raise TableError(f"{where}: a chance is '-' or '1/N' with N at least 1, not {text!r}")
    return int(text[2:])


def read_table(path=TABLE):
    """The rows of the table, in level order; comments (#) and blank lines skipped."""
    rows = []
    for line_number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        where = f"{path.name}:{line_number}"
        if len(words) != 8:
            raise TableError(f"{where}: 8 columns expected (level target start end shape zigzag friendly double)")
        level, target, start, end, shape, zigzag, friendly, double = words
        if not level.isdigit() or int(level) != len(rows) + 1:
            raise TableError(f"{where}: level {len(rows) + 1} expected, not {level!r}")
        if not target.isdigit() or int(target) < 1:
            raise TableError(f"{where}: the target is a whole number of kills, at least 1")
        if shape not in SHAPES:
            raise TableError(f"{where}: the shape is one of {', '.join(SHAPES)}")
        if zigzag not in ("yes", "no"):
            raise TableError(f"{where}: zigzag is yes or no")
        row = {"level": int(level), "target": int(target), "start": float(start), "end": float(end),
               "shape": shape, "zigzag": zigzag == "yes", "friendly": chance(friendly, where),
               "double": chance(double, where)}
        if not 0 < row["end"] <= row["start"]:
            raise TableError(f"{where}: the pace (seconds between attacks) is above 0 and never slows inside a level")
        if row["friendly"] and row["double"]:
            # The game draws double-hit ninjas only on levels without friendly ones.
            raise TableError(f"{where}: friendly and double-hit ninjas never share a level")
        rows.append(row)
    return rows


def paces(row):
    """The (score, seconds) of each used mark: the last one at the target."""
    target = row["target"]
    count = max(2, min(MARKS, math.ceil(target / KILLS_PER_MARK))) if target > 1 else 1
    scores = [round(target * (i + 1) / count) for i in range(count)]
    marks = []
    for i, score in enumerate(scores):
        t = i / (count - 1) if count > 1 else 1.0
        if row["shape"] == "surge":
            # Two thirds of the way the pace covers a third of its fall; the rest comes at the end.
            t = t * 0.5 if t <= 2 / 3 else 1 / 3 + (t - 2 / 3) * 2
        marks.append((score, round(row["start"] + (row["end"] - row["start"]) * t, 2)))
    return marks


def definition_text(row):
    marks = paces(row)
    lines = ["{",
             f'  "levelNumber": {row["level"]},',
             f'  "levelScore": {row["target"]},',
             f'  "allowZigzag": {json.dumps(row["zigzag"])},',
             f'  "allowFriendlyNinjas": {json.dumps(row["friendly"] > 0)},',
             f'  "friendlyNinjasAppearanceChance": {row["friendly"]},',
             f'  "allowDoubleHitNinjas": {json.dumps(row["double"] > 0)},',
             f'  "doubleHitNinjasAppearanceChance": {row["double"]},',
             '  "speedDetails": {']
    for k in range(1, MARKS + 1):
        score, speed = marks[k - 1] if k <= len(marks) else (0, 0)
        comma = "," if k < MARKS else ""
        lines.append(f'    "mark{k}": {{"score": {score}, "gameSpeed": {speed:g}}}{comma}')
    lines += ["  }", "}", ""]
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the level definitions from the table of intentions.")
    parser.add_argument("--check", action="store_true", help="only compare the shipped files with the table")
    parser.add_argument("--table", type=pathlib.Path, default=TABLE)
    parser.add_argument("--out", type=pathlib.Path, default=OUT)
    args = parser.parse_args(argv[1:])
    check = args.check
    try:
        rows = read_table(args.table)
    except (TableError, OSError, ValueError) as problem:
        print(problem, file=sys.stderr)
        return 1
    stale = []
    args.out.mkdir(parents=True, exist_ok=True)
    for row in rows:
        path = args.out / f"level{row['level']}.json"
        text = definition_text(row)
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(path.name)
        else:
            path.write_text(text)
    if check:
        if stale:
            print(f"not as tools/levels/intentions.txt makes them: {', '.join(stale)}; "
                  "run python3 tools/levels/make_levels.py", file=sys.stderr)
            return 1
        print(f"{len(rows)} level definitions agree with tools/levels/intentions.txt")
    else:
        print(f"wrote {len(rows)} level definitions to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
