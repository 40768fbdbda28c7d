"""make_sound.py: writes every sound of the game into assets/sounds.

Effects are 16-bit mono WAV at 22050 Hz. The music loops are encoded to Ogg Vorbis with sox when it
can write Ogg (Debian: sox with libsox-fmt-base), which keeps them small; otherwise, or with --wav,
they are written as WAV too. Only one file a name is kept, since the game prefers .wav over .ogg.

Usage: python3 tools/sound/make_sound.py [--only NAME] [--wav]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import music    # noqa: E402
from synth import write_wav  # noqa: E402

SOUNDS = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))
# The engine demo is no part of the game: its sounds live with the tests' demo assets.
DEMO_SOUNDS = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "fixtures", "demo", "sounds"))
DEMO_EFFECTS = {"demoClick"}


def sox_writes_ogg():
    if not shutil.which("sox"):
        return False
    help_text = subprocess.run(["sox", "-h"], capture_output=True, text=True).stdout
    return " ogg" in help_text or " vorbis" in help_text


def render_effect(name):
    folder = DEMO_SOUNDS if name in DEMO_EFFECTS else SOUNDS
    write_wav(os.path.join(folder, name + ".wav"), effects.EFFECTS[name]())
    return name + ".wav"


def render_music(job):
    name, as_ogg = job
    signal = music.MUSIC[name]()
    wav, ogg = os.path.join(SOUNDS, name + ".wav"), os.path.join(SOUNDS, name + ".ogg")
    if not as_ogg:
        write_wav(wav, signal, peak=0.8, loop=True)
        if os.path.exists(ogg):
            os.remove(ogg)
        return name + ".wav"
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, name + ".wav")
        write_wav(src, signal, peak=0.8, loop=True)
        subprocess.run(["sox", "-R", src, "-C", "3", ogg], check=True)   # -R: the same stream each run
    if os.path.exists(wav):
        os.remove(wav)
    return name + ".ogg"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", default="")
    parser.add_argument("--wav", action="store_true", help="write the music as WAV even when sox can write Ogg")
    args = parser.parse_args()
    os.makedirs(SOUNDS, exist_ok=True)
    as_ogg = not args.wav and sox_writes_ogg()
    if not as_ogg and not args.wav:
        print("sox cannot write Ogg here: the music loops are written as WAV")
    fx = [n for n in effects.EFFECTS if n.startswith(args.only)]
    songs = [(n, as_ogg) for n in music.MUSIC if n.startswith(args.only)]
    with ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        written = list(pool.map(render_effect, fx)) + list(pool.map(render_music, songs))
    for f in written:
        print("sound", f)


if __name__ == "__main__":
    main()
