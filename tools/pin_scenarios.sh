#!/usr/bin/env bash
# pin_scenarios.sh: re-pins the log fingerprints of tests/scenarios/ after a change that is meant to
# alter what the game does; review `git diff tests/scenarios` and commit the pins with the change.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target ropeguard -j 8 >/dev/null
python3 tools/scenarios.py --pin --exe build/dev/src/app/ropeguard --assets assets tests/scenarios/*.txt
