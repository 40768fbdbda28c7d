#!/usr/bin/env python3
"""same_replays.py: plays pinned scenarios (tests/scenarios/) through the desktop's `ropeguard --headless`
and through the browser build's wasm under node (build/web/node/ropeguard.js, the web preset), or through
any other command that runs a build of the game (--runner: an arm64 build under qemu), each on a fresh
data folder, and requires the same game from both: the same log, battle state and settings (as
scenarios.py fingerprints them) and every replay file byte for byte.

Usage: same_replays.py --native ROPEGUARD (--wasm ROPEGUARD_JS | --runner "COMMAND..." [--label NAME])
                       [--assets DIR] SCENARIO.txt...
Exits 77 (a skip for ctest) when ROPEGUARD_JS is not built.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import scenarios  # noqa: E402

SKIP = 77


def node_command(runner):
    return ["node", runner]


def play(command, assets, path, run, before, data_dir):
    """The run's exit code, its normalised lines (log, battle state and settings left) and its replay
    files; the settings `before` are written first."""
    for setting in before:
        written = subprocess.run(command + ["settings", "--data-dir", data_dir] + setting, capture_output=True,
                                 text=True, timeout=120)
        if written.returncode != 0:
            return written.returncode, f"settings {' '.join(setting)}: {written.stderr}", [], {}
    done = subprocess.run(command + ["--headless", "--data-dir", data_dir, "--assets", assets, "--script", path,
                                     "--bestscore-url", scenarios.UNREACHABLE_URL, "--state-hash"] + run,
                          capture_output=True, text=True, errors="replace", timeout=600)
    states = [line for line in done.stdout.splitlines() if scenarios.STATE.match(line)]
    try:
        with open(os.path.join(data_dir, "log.txt"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        lines = []
    listed = subprocess.run(command + ["settings", "--data-dir", data_dir, "list"], capture_output=True, text=True,
                            timeout=120)
    lines += ["settings: " + line for line in listed.stdout.splitlines()]
    # The desktop's user name is the machine's, not the game's: each build asks its own system.
    lines = [re.sub(r'^settings: CurrentLoggedInUser=.*', "settings: CurrentLoggedInUser=<user>", line)
             for line in scenarios.normalise(lines, data_dir, assets)] + states[-1:]
    replays = {}
    folder = os.path.join(data_dir, "replays")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), "rb") as f:
            # A replay's file name starts with the wall clock's milliseconds: the rest names it.
            replays[re.sub(r"^\d+-", "", name)] = f.read()
    return done.returncode, done.stderr, lines, replays


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True, help="the desktop's ropeguard executable")
    other = parser.add_mutually_exclusive_group(required=True)
    other.add_argument("--wasm", help="the web preset's node/ropeguard.js")
    other.add_argument("--runner", help="a command line that runs another build's ropeguard")
    parser.add_argument("--label", default=None, help="the other build's name in the report")
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    parser.add_argument("scenarios", nargs="+")
    args = parser.parse_args()
    if args.wasm and (not os.path.isfile(args.wasm) or not shutil.which("node")):
        print(f"skipped: {args.wasm} is not built (tools/web/setup.sh, then cmake --preset web && "
              "cmake --build --preset web; ./test does both when the web libraries are built)")
        return SKIP
    assets = os.path.abspath(args.assets)
    other_command = node_command(args.wasm) if args.wasm else shlex.split(args.runner)
    label = args.label or ("wasm" if args.wasm else "other")
    failed = 0
    for path in args.scenarios:
        name = os.path.basename(path)
        run, _, before = scenarios.read_scenario(path)
        with tempfile.TemporaryDirectory(prefix="ropeguard-native-") as a, \
                tempfile.TemporaryDirectory(prefix=f"ropeguard-{label}-") as b:
            native = play([args.native], assets, os.path.abspath(path), run, before, a)
            wasm = play(other_command, assets, os.path.abspath(path), run, before, b)
        problems = []
        for build, (code, stderr, _, _) in (("desktop", native), (label, wasm)):
            if code != 0:
                problems.append(f"the {build} build exited with {code}: {stderr[-2000:]}")
        if native[2] != wasm[2]:
            first = next((i for i, (x, y) in enumerate(zip(native[2], wasm[2])) if x != y),
                         min(len(native[2]), len(wasm[2])))
            problems.append(f"the logs part at line {first + 1}:\n  desktop | "
                            + "\n  desktop | ".join(native[2][first:first + 5]) + f"\n  {label:<7} | "
                            + f"\n  {label:<7} | ".join(wasm[2][first:first + 5]))
        if sorted(native[3]) != sorted(wasm[3]):
            problems.append(f"the replays differ in name: {sorted(native[3])} against {sorted(wasm[3])}")
        else:
            for replay in sorted(native[3]):
                if native[3][replay] != wasm[3][replay]:
                    problems.append(f"replay {replay} differs ({len(native[3][replay])} and "
                                    f"{len(wasm[3][replay])} bytes)")
        if problems:
            failed += 1
            print(f"{name}: the {label} build does not play as the desktop's:\n" + "\n".join(problems))
        else:
            print(f"{name}: the same on both, {scenarios.fingerprint(native[2])}, "
                  f"{len(native[3])} replay file(s) byte for byte")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
