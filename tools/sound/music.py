"""music.py: the three music loops: the battle (taiko drums under a bamboo-flute melody), the menu (a calm
koto arpeggio) and the score screen (a short phrase that comes to rest). Every loop is rendered onto
its exact length with tails wrapped round to the start, so it repeats without a seam."""
from synth import (add, bandpass, bell, decay, drum, envelope, highpass, lowpass, midi, mix_into, noise, pluck,
                   room_loop, scale, silence, tone)


def flute(note, seconds, seed, gain=1.0):
    """A breathy bamboo flute: a sine with a touch of its octave, delayed vibrato and breath noise."""
    f = midi(note)
    body = add(tone(f, seconds, vibrato=0.006, vibrato_rate=5.2), scale(tone(2 * f, seconds), 0.12))
    breath = scale(bandpass(noise(seconds, seed), f * 2, 3), 0.35)
    sound = envelope(add(body, breath), attack=min(0.08, seconds / 3), decay=seconds, sustain=0.55,
                     release=min(0.12, seconds / 3), curve=1.2)
    return scale(sound, gain)


def koto(note, seconds, seed, bright=0.6, gain=1.0):
    f = midi(note)
    return scale(decay(pluck(f, seconds, brightness=bright, seed=seed, damping=0.9975), seconds), gain)


def shamisen(note, seconds, seed, gain=1.0):
    f = midi(note)
    twang = pluck(f, seconds, brightness=0.95, seed=seed, damping=0.99)
    return scale(decay(highpass(twang, 120), seconds * 0.8), gain)


def wood(seconds=0.08, seed=3):
    click = decay(add(tone(1900, seconds), scale(tone(3100, seconds), 0.5)), 0.03)
    return add(click, scale(decay(highpass(noise(seconds, seed), 2000), 0.01), 0.4))


# The miyako-bushi scale on A: A Bb D E F.
BATTLE_SCALE = [45, 46, 50, 52, 53, 57, 58, 62, 64, 65, 69, 70, 74, 76, 77, 81]


def battle_music():
    bpm, bars = 120, 12
    beat = 60 / bpm
    step = beat / 4
    total = bars * 4 * beat
    out = silence(total)
    odaiko = drum(52, 1.2, drop=1.8, skin=0.35, seed=71)
    taiko = drum(110, 0.6, drop=1.6, skin=0.5, seed=72)
    shime = scale(drum(330, 0.18, drop=1.3, skin=0.9, seed=73), 0.5)
    clack = wood()
    for bar in range(bars):
        t0 = bar * 4 * beat
        for s in (0, 6, 10) if bar % 2 else (0, 6):
            mix_into(out, odaiko, t0 + s * step, 0.9, wrap=True)
        for s in (4, 12):
            mix_into(out, taiko, t0 + s * step, 0.6, wrap=True)
        for s in (2, 10):
            mix_into(out, clack, t0 + s * step, 0.25, wrap=True)
        if bar >= 4:   # the tight drum comes in and the pulse quickens
            for s in range(1, 16, 2):
                mix_into(out, shime, t0 + s * step, 0.35 if s % 4 == 3 else 0.22, wrap=True)
        if bar % 4 == 3:   # a roll into the next phrase
            for k, s in enumerate((12, 13, 14, 15)):
                mix_into(out, taiko, t0 + s * step, 0.35 + 0.12 * k, wrap=True)
        # A shamisen ostinato on the root and fifth from the fifth bar on.
        if bar >= 4:
            for k, note in enumerate((45, 45, 52, 45, 57, 45, 52, 50)):
                mix_into(out, shamisen(note, 0.4, 80 + k), t0 + k * 2 * step, 0.28, wrap=True)
    # The flute: three phrases, each climbing higher, the last falling back to the root so the loop closes.
    phrases = [
        [(0, 69, 2), (2, 70, 1), (3, 69, 1), (4, 65, 2), (6, 64, 2), (8, 62, 3), (11, 64, 1), (12, 65, 4)],
        [(16, 69, 2), (18, 74, 2), (20, 76, 1), (21, 74, 1), (22, 70, 2), (24, 69, 3), (27, 65, 1), (28, 64, 4)],
        [(32, 76, 1), (33, 77, 1), (34, 76, 2), (36, 74, 1), (37, 70, 1), (38, 69, 2), (40, 70, 2), (42, 69, 2),
         (44, 64, 2), (46, 57, 2)],
    ]
    for n, phrase in enumerate(phrases):
        for k, (beat_at, note, beats) in enumerate(phrase):
            mix_into(out, flute(note, beats * beat * 0.95, 100 + n * 20 + k, 0.5), beat_at * beat, 1.0, wrap=True)
    return room_loop(out, mix=0.22, size=1.2)


def menu_music():
    bpm, bars = 84, 8
    beat = 60 / bpm
    total = bars * 4 * beat
    out = silence(total)
    # The yo scale on D: D E G A B. Each bar arpeggiates one shape, up and back down.
    shapes = [(50, 57, 62, 64, 69), (47, 54, 59, 62, 66), (43, 50, 55, 59, 62), (45, 52, 57, 59, 64)]
    for bar in range(bars):
        notes = shapes[bar % 4]
        order = [0, 2, 3, 4, 3, 2, 1, 2]
        for k, idx in enumerate(order):
            gain = 0.55 if k == 0 else 0.38
            mix_into(out, koto(notes[idx], 2.2, 200 + bar * 8 + k, 0.55, gain), bar * 4 * beat + k * beat / 2,
                     1.0, wrap=True)
        # A soft low drone holds each bar's root.
        root = midi(notes[0] - 12)
        pad = envelope(add(tone(root, 4 * beat), scale(tone(root * 1.5, 4 * beat), 0.3)),
                       attack=0.6, decay=4 * beat, sustain=0.7, release=0.8, curve=1)
        mix_into(out, lowpass(pad, 600), bar * 4 * beat, 0.18, wrap=True)
    # A high bell now and then.
    for bar, note in ((1, 81), (3, 79), (5, 83), (7, 76)):
        mix_into(out, bell(midi(note), 2.0, ring=1.6), bar * 4 * beat + 2 * beat, 0.12, wrap=True)
    return room_loop(out, mix=0.3, size=1.4)


def score_music():
    bpm, bars = 100, 4
    beat = 60 / bpm
    total = bars * 4 * beat
    out = silence(total)
    melody = [(0, 62, 1), (1, 64, 1), (2, 67, 2), (4, 69, 1), (5, 67, 1), (6, 64, 2), (8, 67, 1), (9, 69, 1),
              (10, 71, 2), (12, 74, 4)]
    for k, (at, note, beats) in enumerate(melody):
        mix_into(out, koto(note, beats * beat + 1.0, 300 + k, 0.7, 0.6), at * beat, 1.0, wrap=True)
    for bar, (root, fifth) in enumerate(((50, 57), (45, 52), (43, 50), (50, 57))):
        for k, note in enumerate((root, fifth, root + 12, fifth)):
            mix_into(out, koto(note - 12, 1.6, 400 + bar * 4 + k, 0.4, 0.3), bar * 4 * beat + k * beat, 1.0,
                     wrap=True)
    mix_into(out, bell(midi(86), 3.0, ring=2.4), 12 * beat, 0.18, wrap=True)
    return room_loop(out, mix=0.28, size=1.3)


MUSIC = {
    "battleMusic": battle_music,
    "menuMusic": menu_music,
    "scoreMusic": score_music,
}
