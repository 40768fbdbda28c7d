#!/usr/bin/env python3
"""shared_best.py: the browser build's HTTP client against the real best-score service. Plays a survival
run with the bot in the wasm build under node, then opens the score screen on that data folder against
`ropeguard-scored --verify` on a free loopback port (node's fetch), and requires the service's best to be
the run's own: the GET found the old best, the PUT carried the replay header the service verified.
(The score screen is opened apart so that the run's best replay is surely on disk: a headless run asks the
service only at its end, while the recorder's thread may still be writing that file.)

Usage: shared_best.py --scored ROPEGUARD_SCORED --wasm ROPEGUARD_JS [--assets DIR]
Exits 77 (a skip for ctest) when ROPEGUARD_JS is not built.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.request

SKIP = 77
RUN = ["--screen", "SampleScene", "--seed", "7", "--bot", "300", "--seconds", "120"]
SCORE_SCREEN = ["--screen", "ScoreScene", "--seed", "7", "--seconds", "2"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scored", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    args = parser.parse_args()
    if not os.path.isfile(args.wasm) or not shutil.which("node"):
        print(f"skipped: {args.wasm} is not built (cmake --preset web && cmake --build --preset web)")
        return SKIP
    assets = os.path.abspath(args.assets)
    with tempfile.TemporaryDirectory(prefix="ropeguard-shared-best-") as folder:
        service = subprocess.Popen([args.scored, "--port", "0", "--db", os.path.join(folder, "best.db"), "--verify",
                                    "--assets", assets], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            line = service.stdout.readline()
            found = re.search(r"serving (http://127\.0\.0\.1:\d+)/BestScore\.json", line)
            if not found:
                print(f"the service did not start: {line}")
                return 1
            url = found.group(1)
            data = os.path.join(folder, "data")
            played = subprocess.run(["node", args.wasm, "--headless", "--data-dir", data, "--assets", assets,
                                     "--bestscore-url", "http://127.0.0.1:9"] + RUN, capture_output=True, text=True,
                                    timeout=600)
            done = subprocess.run(["node", args.wasm, "--headless", "--data-dir", data, "--assets", assets,
                                   "--bestscore-url", url] + SCORE_SCREEN, capture_output=True, text=True,
                                  timeout=600)
            with open(os.path.join(data, "log.txt"), encoding="utf-8", errors="replace") as f:
                log = f.read()
            listed = subprocess.run(["node", args.wasm, "settings", "--data-dir", data, "list"], capture_output=True,
                                    text=True, timeout=120).stdout
            best = re.search(r"^BestScore=(\d+)$", listed, re.M)
            with urllib.request.urlopen(url + "/BestScore.json", timeout=10) as answer:
                shared = answer.read().decode().strip()
        finally:
            service.terminate()
            service.wait(timeout=10)
        problems = []
        for what, run in (("survival run", played), ("score screen", done)):
            if run.returncode != 0:
                problems.append(f"the wasm {what} exited with {run.returncode}: {run.stderr[-2000:]}")
        if not best or int(best.group(1)) <= 0:
            problems.append(f"the run kept no best score above 0:\n{listed}")
        elif shared != best.group(1):
            problems.append(f"the service holds {shared}, the run's best is {best.group(1)}")
        if problems:
            http = [line for line in log.splitlines() if line.startswith("HTTP")]
            print("\n".join(problems) + "\nthe run's HTTP lines:\n  " + "\n  ".join(http or ["(none)"]))
            return 1
        print(f"the wasm run raised the service's best to {shared} through fetch (GET, then PUT with its replay)")
        return 0


if __name__ == "__main__":
    sys.exit(main())
