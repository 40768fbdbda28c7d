#!/usr/bin/env python3
"""Runs every example input script of docs/input-scripts.md through the real `ropeguard --headless`
and fails when one names what the game does not have ("nothing named", "no active button").

A script block runs with the options of the command block just before it in its section (its
--script replaced by the example), else from the main menu for ten seconds.
Usage: check_docs_examples.py ROPEGUARD ASSETS_DIR DOC"""
import os
import re
import subprocess
import sys
import tempfile

FAULTS = re.compile(r"nothing named|no active button|no button", re.IGNORECASE)


def blocks(text):
    """(section, lines) of each fenced block, in order."""
    section, found, inside, lines = "", [], False, []
    for line in text.splitlines():
        if line.startswith("#") and not inside:
            section = line
        if line.startswith("```"):
            if inside:
                found.append((section, lines))
            inside, lines = not inside, []
            continue
        if inside:
            lines.append(line)
    return found


def is_script(lines):
    events = [l for l in lines if l.strip() and not l.lstrip().startswith("#")]
    return bool(events) and all(re.match(r"\s*\d", l) for l in events)


def main(game, assets, doc):
    failures, ran = [], 0
    command = None
    for section, lines in blocks(open(doc).read()):
        if lines and lines[0].startswith("ropeguard "):
            command = (section, lines[0].split()[1:])
            continue
        if not is_script(lines):
            continue
        with tempfile.TemporaryDirectory(prefix="ropeguard-docs-") as data:
            script = os.path.join(data, "example.txt")
            open(script, "w").write("\n".join(lines) + "\n")
            args = ["--headless", "--seconds", "10"]
            if command and command[0] == section:
                args = list(command[1])
                args[args.index("--script") + 1] = script
            else:
                args += ["--script", script]
            run = subprocess.run([game, "--assets", assets, "--data-dir", data, "--bestscore-url", "http://127.0.0.1:9"]
                                 + args, capture_output=True, text=True, timeout=120)
            ran += 1
            bad = [l for l in run.stdout.splitlines() if FAULTS.search(l)]
            if run.returncode not in (0, 3) or bad:
                failures.append(f"{section.strip('# ')}: exit {run.returncode}; {bad[:2]}")
    for failure in failures:
        print("example fails:", failure)
    print(f"{ran} example scripts run, {len(failures)} failing")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
