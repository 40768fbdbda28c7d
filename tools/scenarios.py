#!/usr/bin/env python3
"""scenarios.py: plays the pinned scenarios of tests/scenarios/ through the real `ropeguard --headless`
and compares each run's log fingerprint with the one pinned in its file; `--pin` rewrites the pins.

Usage: scenarios.py --exe ROPEGUARD [--assets DIR] [--pin | --seeds-differ] SCENARIO.txt...

A scenario is an input script (docs/input-scripts.md) whose comment lines also say how to run it and
what it must give (see tests/scenarios/README.md):
    # run: --screen SampleScene --seed 7 --bot 300 --seconds 120
    # fingerprint: 0123456789abcdef
and, before the run, settings written into the fresh data folder through `ropeguard settings`:
    # setting: set-int PlayerCoins 4000
The fingerprint is FNV-1a 64 over the run's log lines, then the settings the run left (as
`ropeguard settings list` prints them, each line led by "settings: "), then the battle's state
folded over every frame (`--state-hash`, one line led by "state: "), each line with a line feed,
after what varies between machines is taken out (see `normalise`).
`--seeds-differ` plays each scenario with its own seed and the next one and fails when the two
fingerprints are one: a fingerprint that cannot tell two seeds apart guards nothing.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

RUN = re.compile(r"^#\s*run:\s*(.*)$")
PIN = re.compile(r"^#\s*fingerprint:\s*(\S*)\s*$")
SETTING = re.compile(r"^#\s*setting:\s*(set-int|set-string)\s+(\S+)\s+(.*?)\s*$")
# Options the runner sets itself; a scenario may not choose them.
RESERVED = {"--headless", "--data-dir", "--assets", "--script", "--bestscore-url", "--games-dir", "--replay",
            "--state-hash"}
STATE = re.compile(r"^state hash: ([0-9a-f]{16}) over (\d+) battle frames$")
# Nothing listens here: the shared best score is unreachable on every machine alike.
UNREACHABLE_URL = "http://127.0.0.1:9"
RE_PIN_HINT = "tools/pin_scenarios.sh"


def fnv1a64(data: bytes) -> int:
    h = 0xCBF29CE484222325
    for byte in data:
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def normalise(lines, data_dir, assets):
    """The log lines with what differs between machines taken out: the folders of the run, the
    desktop user's name, timings, and the outcome of network calls (what listens on a port)."""
    kept = []
    for line in lines:
        if line.startswith("HTTP "):
            continue
        line = line.replace(str(data_dir), "<data>").replace(str(assets), "<assets>")
        line = re.sub(r"signed in as .*", "signed in as <user>", line)
        line = re.sub(r"\b\d+(\.\d+)? ?ms\b", "<ms>", line)
        kept.append(line)
    return kept


def fingerprint(lines):
    return f"{fnv1a64(''.join(line + chr(10) for line in lines).encode('utf-8')):016x}"


def read_scenario(path):
    """The run's options, the pin, and the settings written before the run."""
    run, pin, settings = None, None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if (m := RUN.match(line.strip())) and run is None:
                run = m.group(1).split()
            elif (m := PIN.match(line.strip())) and pin is None:
                pin = m.group(1)
            elif m := SETTING.match(line.strip()):
                settings.append(list(m.groups()))
    if run is None:
        raise ValueError(f"{path}: no '# run:' line")
    if reserved := RESERVED.intersection(run):
        raise ValueError(f"{path}: the runner sets {', '.join(sorted(reserved))} itself")
    if "--seed" not in run:
        raise ValueError(f"{path}: a scenario names its --seed")
    return run, pin, settings


def play(exe, assets, path, run, before=()):
    """Runs the scenario on a fresh data folder (with the settings `before` written first); its exit
    code and normalised log lines."""
    with tempfile.TemporaryDirectory(prefix="ropeguard-scenario-") as data_dir:
        for setting in before:
            written = subprocess.run([exe, "settings", "--data-dir", data_dir] + setting, capture_output=True,
                                     text=True, timeout=60)
            if written.returncode != 0:
                return written.returncode, f"settings {' '.join(setting)}: {written.stderr}", []
        command = [exe, "--headless", "--data-dir", data_dir, "--assets", assets, "--script", path,
                   "--bestscore-url", UNREACHABLE_URL, "--state-hash"] + run
        done = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=600)
        states = [m for line in done.stdout.splitlines() if (m := STATE.match(line))]
        try:
            with open(os.path.join(data_dir, "log.txt"), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            lines = []
        # What the run left behind (the best score, the coins, the lesson seen) counts too.
        settings = subprocess.run([exe, "settings", "--data-dir", data_dir, "list"], capture_output=True,
                                  text=True, timeout=60)
        lines += ["settings: " + line for line in settings.stdout.splitlines()]
        lines = normalise(lines, data_dir, assets)
        if states:
            lines.append(f"state: {states[-1].group(1)} over {states[-1].group(2)} battle frames")
        elif done.returncode == 0:
            return 1, "no state hash line on stdout", lines
        return done.returncode, done.stderr, lines


def write_pin(path, value):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if re.search(r"^#\s*fingerprint:.*$", text, re.M):
        text = re.sub(r"^#\s*fingerprint:.*$", f"# fingerprint: {value}", text, count=1, flags=re.M)
    else:
        text = re.sub(r"^(#\s*run:.*)$", rf"\1\n# fingerprint: {value}", text, count=1, flags=re.M)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def with_seed(run, seed):
    at = run.index("--seed")
    return run[:at + 1] + [str(seed)] + run[at + 2:]


def seeds_differ(exe, assets, path, run, before):
    """True when the scenario's own seed and the next give two fingerprints (printed either way)."""
    seed = int(run[run.index("--seed") + 1])
    got = []
    for tried in (seed, seed + 1):
        code, stderr, lines = play(exe, assets, path, with_seed(run, tried), before)
        if code != 0:
            print(f"{os.path.basename(path)}: ropeguard exited with {code} at seed {tried}\n{stderr}")
            return False
        got.append(fingerprint(lines))
    same = got[0] == got[1]
    print(f"{os.path.basename(path)}: seed {seed} gives {got[0]}, seed {seed + 1} gives {got[1]}" +
          (": one fingerprint for two seeds" if same else ""))
    return not same


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the ropeguard executable")
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    parser.add_argument("--pin", action="store_true", help="rewrite each scenario's fingerprint")
    parser.add_argument("--seeds-differ", action="store_true", help="check that the next seed changes the fingerprint")
    parser.add_argument("scenarios", nargs="+")
    args = parser.parse_args()
    assets = os.path.abspath(args.assets)

    failed = 0
    for path in args.scenarios:
        name = os.path.basename(path)
        try:
            run, pinned, before = read_scenario(path)
        except ValueError as e:
            print(e)
            failed += 1
            continue
        if args.seeds_differ:
            failed += 0 if seeds_differ(args.exe, assets, os.path.abspath(path), run, before) else 1
            continue
        code, stderr, lines = play(args.exe, assets, os.path.abspath(path), run, before)
        if code != 0:
            print(f"{name}: ropeguard exited with {code}\n{stderr}")
            failed += 1
            continue
        got = fingerprint(lines)
        if args.pin:
            if got != pinned:
                write_pin(path, got)
            print(f"{name}: {got}" + ("" if got == pinned else f" (was {pinned or 'not pinned'})"))
        elif got == pinned:
            print(f"{name}: {got}, as pinned ({len(lines)} lines)")
        else:
            failed += 1
            print(f"{name}: the log fingerprint is {got}, pinned {pinned or '(none)'}: the game no longer plays this")
            print("scenario as it did. If the change is meant, re-pin with `" + RE_PIN_HINT + "` and commit the")
            print("new fingerprints with the change; if not, the run's log (normalised) follows:")
            for line in lines[:300]:
                print("  | " + line)
            if len(lines) > 300:
                print(f"  | ... {len(lines) - 300} more lines")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
