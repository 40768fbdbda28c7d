#!/usr/bin/env python3
"""Fails when an #include points up or across the layers (docs/architecture.md).

- src/: each folder may include only the folders listed for it; a folder missing from the table is
  an error too, so a new folder must be given its place. Nothing under src/ includes server/, bench/
  or tests/.
- server/: the service's core includes nothing of the game and not the verifier; only the verifier
  (raise_verifier.*, replay_budget.*, scratch_sweeper.*) may include the game, the runtime and what lies below it; main.cpp puts the
  core and the verifier together.
- bench/: a benchmark measures the game through any folder of src/ but the executable's own
  (src/app/), with the tests' support and demo screen; never the service's files.

Usage: check_layers.py [ROOT] | --self-test"""
import os
import re
import sys
import tempfile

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
# The verifier plays replays with the game's runtime; nothing else of the service touches the game.
VERIFIER_FILES = {f"{stem}.{ext}" for stem in ("raise_verifier", "replay_budget", "scratch_sweeper") for ext in ("h", "cpp")}
VERIFIER_MAY_INCLUDE = {"runtime", "engine/headless"} | LOWER["runtime"]
SERVER_COMPOSER = "main.cpp"
BENCH_MAY_INCLUDE = set(LOWER) - {"app"}
BENCH_TEST_FOLDERS = {"support", "demo"}  # under tests/
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def includes(path):
    for number, line in enumerate(open(path, errors="replace"), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, os.path.normpath(match.group(1))


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield folder, name


def check_src(root, faults):
    src = os.path.join(root, "src")
    for folder, name in sources(root, "src"):
        # A folder's web/ holds its browser build's files, in the same layer as the folder.
        here = re.sub(r"/web$", "", os.path.relpath(folder, src))
        path = os.path.join(folder, name)
        shown = os.path.relpath(path, root)
        if here not in LOWER:
            faults.append(f"{shown}: folder src/{here} has no place in the layers")
            continue
        for number, included in includes(path):
            if os.path.exists(os.path.join(src, included)):
                there = os.path.dirname(included)
                if there != here and there not in LOWER[here]:
                    faults.append(f"{shown}:{number}: src/{here} may not include \"{included}\" "
                                  f"(src/{there} is not below it)")
            elif not os.path.exists(os.path.join(folder, included)):
                for outside in ("server", "bench", "tests"):
                    if os.path.exists(os.path.join(root, outside, included)):
                        faults.append(f"{shown}:{number}: src/ may not include {outside}/'s \"{included}\"")
                        break


def check_server(root, faults):
    server = os.path.join(root, "server")
    src = os.path.join(root, "src")
    for folder, name in sources(root, "server"):
        path = os.path.join(folder, name)
        shown = os.path.relpath(path, root)
        verifier = name in VERIFIER_FILES
        for number, included in includes(path):
            if os.path.exists(os.path.join(folder, included)) or os.path.exists(os.path.join(server, included)):
                if os.path.basename(included) in VERIFIER_FILES and not verifier and name != SERVER_COMPOSER:
                    faults.append(f"{shown}:{number}: the service's core may not include the verifier "
                                  f"(\"{included}\"); {SERVER_COMPOSER} puts them together")
            elif os.path.exists(os.path.join(src, included)):
                there = os.path.dirname(included)
                if not verifier:
                    faults.append(f"{shown}:{number}: the service's core may not include the game's "
                                  f"\"{included}\"; only the verifier plays the game")
                elif there not in VERIFIER_MAY_INCLUDE:
                    faults.append(f"{shown}:{number}: the verifier may include the runtime and below, "
                                  f"not \"{included}\"")


def check_bench(root, faults):
    src = os.path.join(root, "src")
    bench = os.path.join(root, "bench")
    tests = os.path.join(root, "tests")
    for folder, name in sources(root, "bench"):
        path = os.path.join(folder, name)
        shown = os.path.relpath(path, root)
        for number, included in includes(path):
            first = included.split(os.sep)[0]
            if os.path.exists(os.path.join(folder, included)) or os.path.exists(os.path.join(bench, "engine", included)):
                continue  # its own folder, or the goal reporter every benchmark shares
            if os.path.exists(os.path.join(src, included)):
                there = os.path.dirname(included)
                if there not in BENCH_MAY_INCLUDE:
                    faults.append(f"{shown}:{number}: a benchmark may not include \"{included}\" "
                                  f"(src/{there} is the executable's own)")
            elif os.path.exists(os.path.join(tests, included)):
                if first not in BENCH_TEST_FOLDERS:
                    faults.append(f"{shown}:{number}: a benchmark may include only tests/support and "
                                  f"tests/demo, not \"{included}\"")
            elif os.path.exists(os.path.join(root, "server", included)):
                faults.append(f"{shown}:{number}: a benchmark may not include the service's \"{included}\"")


def faults_of(root):
    faults = []
    check_src(root, faults)
    check_server(root, faults)
    check_bench(root, faults)
    return faults


def self_test():
    """Plants one include of each kind in a small tree: the faults found must be exactly the planted ones."""
    tree = {
        "src/engine/log.h": "",
        "src/engine/clock.cpp": '#include "engine/log.h"\n#include "score_store.h"\n',  # the service's
        "src/runtime/replay.h": '#include "engine/log.h"\n',
        "src/app/command_line.h": "",
        "server/score_store.h": "",
        "server/raise_verifier.h": '#include "score_store.h"\n',
        "server/raise_verifier.cpp": '#include "raise_verifier.h"\n#include "runtime/replay.h"\n',
        "server/main.cpp": '#include "raise_verifier.h"\n',
        "server/score_service.cpp": '#include "score_store.h"\n#include "runtime/replay.h"\n',  # the game
        "server/rate_limiter.cpp": '#include "raise_verifier.h"\n',  # the verifier
        "server/options.cpp": '#include "app/command_line.h"\n',  # the game
        "tests/support/temp_folder.h": "",
        "tests/engine/probe.h": "",
        "bench/battle/run.h": "",
        "bench/battle/run.cpp": '#include "run.h"\n#include "runtime/replay.h"\n#include "support/temp_folder.h"\n'
                                '#include "app/command_line.h"\n#include "engine/probe.h"\n'
                                '#include "score_store.h"\n',  # the last three
    }
    expected = {"src/engine/clock.cpp:2", "server/score_service.cpp:2", "server/rate_limiter.cpp:1",
                "server/options.cpp:1", "bench/battle/run.cpp:4", "bench/battle/run.cpp:5",
                "bench/battle/run.cpp:6"}
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        found = faults_of(root)
    places = {fault.split(": ")[0] for fault in found}
    if places != expected:
        print("layers self-test: found", sorted(places), "expected", sorted(expected))
        for fault in found:
            print("  " + fault)
        return 1
    print(f"layers self-test: the {len(expected)} planted includes are found, nothing else")
    return 0


def main(root):
    faults = faults_of(root)
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} includes out of order" if faults else
          "layers: every include points down (src/, server/, bench/)")
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
