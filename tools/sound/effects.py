"""effects.py: the game's short sound effects, each a function returning its samples."""
from synth import (add, bandpass, bell, decay, drum, envelope, fade, highpass, lowpass, noise, pluck, room,
                   scale, silence, sweep, tone, mix_into)


def counter_sound():
    """The countdown tick: a dry wooden knock."""
    body = decay(tone(1150, 0.12), 0.06)
    over = decay(tone(2630, 0.12), 0.03)
    click = decay(highpass(noise(0.12, 1), 2500), 0.012)
    return fade(add(body, scale(over, 0.4), scale(click, 0.5)), fade_out=0.01)


def beep_sound():
    """The start signal: a bright bell over a short gong-like low note."""
    high = bell(1046.5, 0.9, ring=0.9)
    low = decay(tone(261.6, 0.9), 0.6)
    return fade(room(add(high, scale(low, 0.5)), 0.2), fade_out=0.05)


def whoosh(seconds, f0, f1, seed, q=2.5, power=1.0):
    n = noise(seconds, seed)
    swept = bandpass(n, sweep(f0, f1, seconds, power), q)
    env = envelope(swept, attack=seconds * 0.35, decay=seconds * 0.6, release=seconds * 0.05, curve=2)
    return env


def cry(seconds, f0, f1, formants, seed):
    """A short shout: a gliding buzz shaped by two vowel formants, with breath."""
    voice = tone(f0, seconds, "saw", glide_to=f1, vibrato=0.01, vibrato_rate=7)
    shaped = add(bandpass(voice, formants[0], 5), scale(bandpass(voice, formants[1], 6), 0.6))
    breath = scale(bandpass(noise(seconds, seed), formants[1], 2), 0.15)
    return envelope(add(shaped, breath), attack=0.02, decay=seconds * 0.8, sustain=0.2, release=0.06, curve=1.5)


def first_ninja_sound():
    """A leap: one long rising-and-falling whoosh."""
    return fade(whoosh(0.45, 500, 2600, 11, power=0.6), fade_out=0.03)


def second_ninja_sound():
    """A leap with a cry: "hah!" over a short whoosh."""
    out = silence(0.5)
    mix_into(out, whoosh(0.3, 700, 2200, 12), 0.0, 0.7)
    mix_into(out, cry(0.28, 240, 190, (700, 1200), 13), 0.06, 0.8)
    return fade(out, fade_out=0.03)


def third_ninja_sound():
    """A leap with the blade drawn: two quick swishes and a thin ring of steel."""
    out = silence(0.6)
    mix_into(out, whoosh(0.18, 900, 3200, 14), 0.0, 0.8)
    mix_into(out, whoosh(0.2, 1200, 3600, 15), 0.16, 0.9)
    steel = bell(2400, 0.4, partials=((1, 1.0), (1.52, 0.6), (2.47, 0.4)), ring=0.4)
    mix_into(out, steel, 0.2, 0.25)
    return fade(out, fade_out=0.03)


def rope_hit_sound():
    """A blade bites the rope: a dull thud, a low twang and the creak of fibres."""
    out = silence(0.55)
    mix_into(out, drum(58, 0.35, drop=2.0, skin=0.5, seed=21), 0, 1.0)
    mix_into(out, decay(pluck(98, 0.5, brightness=0.3, seed=22, damping=0.993), 0.45), 0.005, 0.5)
    creak = decay(bandpass(noise(0.3, 23), 900, 3), 0.2)
    mix_into(out, creak, 0.02, 0.35)
    return fade(lowpass(out, 5000), fade_out=0.04)


def falling_sound():
    """A long falling whistle with wind behind it."""
    secs = 2.4
    whistle = tone(1700, secs, glide_to=260, vibrato=0.012, vibrato_rate=6)
    whistle = envelope(whistle, attack=0.08, decay=secs, sustain=0.0, release=0.3, curve=0.8)
    wind = lowpass(bandpass(noise(secs, 31), sweep(900, 250, secs), 2.5), 1500)
    wind = envelope(wind, attack=0.3, decay=secs, sustain=0.0, release=0.3, curve=0.7)
    return fade(room(add(scale(whistle, 0.6), scale(wind, 0.5)), 0.2), fade_out=0.2)


def ninja_dying():
    """A hit and a puff of smoke."""
    out = silence(0.45)
    mix_into(out, drum(90, 0.2, drop=2.5, skin=0.8, seed=41), 0, 0.9)
    cutoff = sweep(2400, 300, 0.4)
    poof = lowpass(lowpass(noise(0.4, 42), cutoff), cutoff)
    mix_into(out, envelope(poof, attack=0.01, decay=0.35, release=0.04, curve=2), 0.02, 0.8)
    return fade(out, fade_out=0.03)


def sword_sound():
    """The samurai's swing: a fast swish and the ring of the blade."""
    out = silence(0.45)
    mix_into(out, whoosh(0.22, 1200, 4200, 51, q=3, power=0.5), 0, 1.0)
    ring = bell(3100, 0.35, partials=((1, 1.0), (1.41, 0.5), (2.13, 0.3)), ring=0.3)
    mix_into(out, ring, 0.08, 0.18)
    return fade(out, fade_out=0.03)


def helper_sound():
    """The power-up: a quick rising chime on the pentatonic scale."""
    out = silence(0.9)
    for k, f in enumerate((659.3, 784.0, 987.8, 1318.5)):
        mix_into(out, bell(f, 0.5, ring=0.45), k * 0.07, 0.5 if k < 3 else 0.7)
    return fade(room(out, 0.25), fade_out=0.05)


def button_sound():
    """A soft interface click."""
    out = decay(tone(1800, 0.05, glide_to=900), 0.03)
    return fade(add(out, scale(decay(highpass(noise(0.05, 61), 3000), 0.006), 0.3)), fade_out=0.005)


def demo_click():
    """The demo screen's click: two quick blips."""
    out = silence(0.16)
    mix_into(out, decay(tone(880, 0.06, "triangle"), 0.05), 0)
    mix_into(out, decay(tone(1320, 0.08, "triangle"), 0.06), 0.07)
    return fade(out, fade_out=0.01)


def purchase_sound():
    """A warrior bought in the shop: coins dropping on wood, then two bright bells a fifth apart."""
    out = silence(1.0)
    for k, (at, f) in enumerate(((0.0, 2400), (0.06, 2900), (0.11, 2650))):
        coin = add(decay(tone(f, 0.12), 0.05), scale(decay(highpass(noise(0.12, 71 + k), 4000), 0.01), 0.4))
        mix_into(out, coin, at, 0.55)
    mix_into(out, bell(783.99, 0.8, ring=0.5), 0.16, 0.6)
    mix_into(out, bell(1174.66, 0.7, ring=0.55), 0.26, 0.7)
    return fade(room(out, 0.2), fade_out=0.08)


def new_best_sound():
    """A new personal best: three bells rising through a major triad, the last one held."""
    out = silence(1.4)
    for at, f, ring in ((0.0, 523.25, 0.35), (0.12, 659.25, 0.4), (0.24, 783.99, 0.45), (0.38, 1046.5, 0.8)):
        mix_into(out, bell(f, 1.0, ring=ring), at, 0.55)
    return fade(room(out, 0.25), fade_out=0.15)


def locked_sound():
    """A tap on a locked level: a dull double knock on a wooden door."""
    out = silence(0.24)
    for k, at in enumerate((0.0, 0.1)):
        knock = add(decay(tone(190 - 20 * k, 0.1, glide_to=120), 0.035),
                    scale(decay(lowpass(noise(0.1, 83 + k), 900), 0.012), 0.6))
        mix_into(out, knock, at, 0.8 - 0.2 * k)
    return fade(out, fade_out=0.02)


EFFECTS = {
    "counterSound": counter_sound,
    "beepSound": beep_sound,
    "firstNinjaSound": first_ninja_sound,
    "secondNinjaSound": second_ninja_sound,
    "thirdNinjaSound": third_ninja_sound,
    "ropeHitSound": rope_hit_sound,
    "fallingSound": falling_sound,
    "ninja_dying": ninja_dying,
    "swordSound": sword_sound,
    "helperSound": helper_sound,
    "buttonSound": button_sound,
    "demoClick": demo_click,
    "purchaseSound": purchase_sound,
    "newBestSound": new_best_sound,
    "lockedSound": locked_sound,
}
