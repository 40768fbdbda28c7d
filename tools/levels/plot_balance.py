#!/usr/bin/env python3
"""Draws the levels' balance from the balancer's CSV: the share of runs won against the level, one line
per reaction time of the simulated player, the chapters shaded apart.

Needs python3-matplotlib (Debian: apt-get install python3-matplotlib); ./test does not.
Run:  python3 tools/levels/plot_balance.py [docs/levels-balance.csv] [docs/levels-balance.png]
"""
import csv
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHAPTERS = ((1, 9), (10, 20), (21, 31), (32, 42))


def read(path):
    """{reaction_ms: [(level, win_rate)]} from the CSV, levels in order."""
    lines = {}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            lines.setdefault(int(float(row["reaction_ms"])), []).append((int(row["level"]), float(row["win_rate"])))
    for points in lines.values():
        points.sort()
    return lines


def main(argv):
    source = pathlib.Path(argv[1]) if len(argv) > 1 else ROOT / "docs" / "levels-balance.csv"
    target = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "docs" / "levels-balance.png"
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("the plot needs python3-matplotlib (apt-get install python3-matplotlib)", file=sys.stderr)
        return 1
    try:
        lines = read(source)
    except (OSError, KeyError, ValueError) as problem:
        print(f"cannot read {source}: {problem}", file=sys.stderr)
        return 1
    figure, axes = plt.subplots(figsize=(12, 5), dpi=100)
    for i, (first, last) in enumerate(CHAPTERS):
        if i % 2:
            axes.axvspan(first - 0.5, last + 0.5, color="0.93", zorder=0)
        axes.text((first + last) / 2, 106, f"chapter {i + 1} ({first}-{last})", ha="center", fontsize=9, color="0.35")
    for reaction, points in sorted(lines.items()):
        axes.plot([p[0] for p in points], [p[1] * 100 for p in points], marker="o", markersize=3,
                  linewidth=1.6, label=f"{reaction} ms")
    axes.axhline(50, color="0.6", linewidth=0.8, linestyle=":")
    axes.set_xlim(0.5, 42.5)
    axes.set_ylim(-3, 112)
    axes.set_xticks(range(1, 43, 1))
    axes.tick_params(axis="x", labelsize=7)
    axes.set_xlabel("level")
    axes.set_ylabel("runs won (%)")
    axes.set_title("Levels won by the simulated player, by reaction time", fontsize=11)
    axes.legend(title="reaction", loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=8, title_fontsize=8)
    figure.tight_layout()
    figure.savefig(target)
    print(f"wrote {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
