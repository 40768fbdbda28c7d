#!/usr/bin/env python3
"""Writes the battle screens' clips into assets/clips/: the ninjas' attack paths, the lesson leap,
the samurai's fall, the rope pieces, hearts, banner, texts and the power-up.

The attack timing is the game's balance: a ninja is in reach 0.12 s after it leaves home and strikes
at 0.7 s (the strike animation then lands 0.1 s later). A killed ninja's "die" takes 0.25 s, so with
four ninjas out the fastest a player can keep up is one tap every quarter second: late waves outgrow
every human hand, while a lone ninja in the first wave leaves 0.7 s to react, so a 700 ms player wins
the first levels (docs/levels.md weighs 0.6, 0.7 and 0.8 s).
Run from anywhere: python3 tools/battle/make_clips.py
"""
import json
import pathlib

CLIPS = pathlib.Path(__file__).resolve().parents[2] / "assets" / "clips"

IN_REACH = 0.12   # seconds from leaving home to standing inside the view
STRIKE = 0.7      # seconds from leaving home to the strike (at least 0.7 s, so a slow hand can react)
HOLD = 0.95       # the ninja lingers after its strike, then leaps back home
HOME_AGAIN = 1.4
LESSON_SPOT = (560, -175)  # where the lesson ninja waits for its tap (feet)

# Feet positions (reference units). Home is outside the view; the strike is beside the samurai.
NINJAS = {
    "RR": {"home": (1440, 300), "strike": (330, 20), "high": True},
    "RL": {"home": (1440, -175), "strike": (300, -175), "high": False},
    "LL": {"home": (-1440, 300), "strike": (-330, 20), "high": True},
    "LR": {"home": (-1440, -175), "strike": (-300, -175), "high": False},
}


def write(name, clip):
    """One top-level field a line, one track or event a line: easy to read in a diff."""
    lines = []
    for key, value in clip.items():
        if isinstance(value, list):
            items = ",\n    ".join(json.dumps(item) for item in value)
            lines.append(f'  "{key}": [\n    {items}\n  ]')
        else:
            lines.append(f'  "{key}": {json.dumps(value)}')
    CLIPS.mkdir(parents=True, exist_ok=True)
    (CLIPS / f"{name}.json").write_text("{\n" + ",\n".join(lines) + "\n}\n")


def mirror(x, side):
    return x if side > 0 else -x


def attack_path(ninja, zigzag):
    hx, hy = ninja["home"]
    sx, sy = ninja["strike"]
    side = 1 if hx > 0 else -1
    if ninja["high"]:
        # Kept below the hearts and the coins in the top corners, so no ninja leaps (or dies) across them.
        approach = [(0.15, mirror(860, side), 210), (0.5, mirror(600, side), 230), (0.85, mirror(420, side), 120)]
        if zigzag:
            approach = [(0.15, mirror(870, side), 210), (0.35, mirror(720, side), 60), (0.55, mirror(590, side), 230),
                        (0.75, mirror(470, side), 40), (0.88, mirror(400, side), 140)]
    else:
        approach = [(0.15, mirror(880, side), -120), (0.45, mirror(660, side), -30), (0.7, mirror(500, side), -175),
                    (0.85, mirror(400, side), -120)]
        if zigzag:
            approach = [(0.15, mirror(880, side), -100), (0.32, mirror(760, side), 120), (0.5, mirror(640, side), -175),
                        (0.68, mirror(520, side), 90), (0.86, mirror(400, side), -150)]
    # The approach is drawn for a strike at 1 s; it is squeezed to the strike time.
    reach = approach[0][0]
    keys = [[0, hx, hy], [IN_REACH, approach[0][1], approach[0][2]]]
    keys += [[round(IN_REACH + (t - reach) * (STRIKE - IN_REACH) / (1.0 - reach), 3), x, y] for t, x, y in approach[1:]]
    keys += [[STRIKE, sx, sy], [HOLD, sx, sy], [round((HOLD + HOME_AGAIN) / 2, 3), mirror(640, side), sy + 220],
             [HOME_AGAIN, hx, hy]]
    return keys


def attack_clips():
    for name, ninja in NINJAS.items():
        for zigzag in (False, True):
            clip = {
                "length": HOME_AGAIN,
                "tracks": [{"property": "position", "keys": attack_path(ninja, zigzag)}],
                "events": [{"time": STRIKE, "operation": "PlayAttackAnimation"}],
            }
            write(f"{name}NinjaAttackAnimation{'Zigzag' if zigzag else ''}", clip)


def lesson_clip():
    hx, hy = NINJAS["RR"]["home"]
    write("RRNinjaHowToPlay", {
        "length": 0.9,
        # It lands on the rope, below the instruction text, and stays there until it is tapped.
        "tracks": [{"property": "position", "keys": [[0, hx, hy], [0.3, 860, 380], [0.7, 640, 40], [0.9, LESSON_SPOT[0], LESSON_SPOT[1]]]}],
        # The lesson's second backdrop comes in as the ninja lands within reach; the ninja never strikes.
        "events": [{"time": 0.9, "operation": "RepositionTutorialBackground"}],
    })


def samurai_fall():
    write("SamuraiFall", {
        "length": 1.8,
        "tracks": [
            {"property": "position", "keys": [[0, 0, -170], [0.25, 0, -150], [0.5, 20, -190], [1.7, 90, -1000]]},
            {"property": "rotation", "keys": [[0, 0], [0.25, 8], [0.5, -10], [1.7, -140]]},
        ],
        "events": [{"time": 1.8, "operation": "FinishGame"}],
    })


def rope_pieces():
    for name, x, drift, spin in (("Right", 500, 60, -35), ("Middle", 0, 0, 10), ("Left", -500, -60, 35)):
        write(f"{name}RopeFall", {
            "length": 1.6,
            "tracks": [
                {"property": "position", "keys": [[0, x, -175], [0.3, x + drift / 2, -230], [1.6, x + drift, -900]]},
                {"property": "rotation", "keys": [[0, 0], [1.6, spin]]},
            ],
        })


def interface_clips():
    write("LoseHealthAnimaiton", {"tracks": [
        {"property": "scale", "keys": [[0, 1, 1], [0.15, 1.4, 1.4], [0.45, 0.75, 0.75]]},
        {"property": "alpha", "keys": [[0, 1], [0.45, 0.25]]},
    ]})
    write("GainHealthAnimaiton", {"tracks": [
        {"property": "scale", "keys": [[0, 0.75, 0.75], [0.2, 1.4, 1.4], [0.45, 1, 1]]},
        {"property": "alpha", "keys": [[0, 0.25], [0.2, 1]]},
    ]})
    write("CountdownPulse", {"tracks": [
        {"property": "scale", "keys": [[0, 1.8, 1.8], [0.35, 1, 1]]},
        {"property": "alpha", "keys": [[0, 0], [0.15, 1]]},
    ]})
    write("ScorePulse", {"tracks": [{"property": "scale", "keys": [[0, 1.35, 1.35], [0.2, 1, 1]]}]})
    # The banner hangs from the top edge: y is measured down from it.
    write("WaveSlideIn", {
        # It rests under the score, clear of the high ninjas' way in at the top corners.
        "tracks": [{"property": "y", "keys": [[0, 220], [0.4, -225], [0.55, -205]]}],
        "events": [{"time": 0.55, "operation": "StartCloudAnimation2"}],
    })
    write("WaveSlideOut", {"tracks": [{"property": "y", "keys": [[0, -205], [0.4, 220]]}]})
    # The power-up rises from below the bottom edge at the x it was given, bobs, and sinks away.
    write("HelperRise", {"tracks": [{"property": "y", "keys": [
        [0, -400], [0.45, 300], [1.2, 330], [2.0, 300], [2.8, 330], [3.4, 300], [3.9, -400]]}]})
    write("CloudsDrift", {"loop": True, "length": 80, "tracks": [{"property": "x", "keys": [[0, 240], [40, -240], [80, 240]]}]})
    write("CloudsDrift2", {"loop": True, "length": 50, "tracks": [
        {"property": "x", "keys": [[0, -300], [25, 300], [50, -300]]},
        {"property": "alpha", "keys": [[0, 0.7]]},
    ]})


if __name__ == "__main__":
    attack_clips()
    lesson_clip()
    samurai_fall()
    rope_pieces()
    interface_clips()
