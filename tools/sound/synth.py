"""synth.py: the small synthesiser behind every sound of the game: oscillators, noise, envelopes,
filters, plucked strings, drums, a room and a WAV writer. Signals are plain lists of floats at RATE."""
import array
import math
import random
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def length(seconds):
    return int(seconds * RATE)


def mix_into(dest, src, at=0.0, gain=1.0, wrap=False):
    """Adds src to dest starting at `at` seconds; with wrap, what runs past the end comes round to the start."""
    start = int(at * RATE)
    n = len(dest)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dest[j] += v * gain
    return dest


def tone(freq, seconds, shape="sine", glide_to=None, vibrato=0.0, vibrato_rate=5.0, phase=0.0):
    """An oscillator; the pitch moves exponentially to glide_to over the length when given."""
    n = length(seconds)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        t = i / n if n else 0
        f = freq * (glide_to / freq) ** t if glide_to else freq
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vibrato_rate * i / RATE)
        ph += f / RATE
        x = ph % 1.0
        if shape == "sine":
            out[i] = math.sin(TAU * x)
        elif shape == "triangle":
            out[i] = 4 * abs(x - 0.5) - 1
        elif shape == "square":
            out[i] = 1.0 if x < 0.5 else -1.0
        else:  # saw
            out[i] = 2 * x - 1
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(length(seconds))]


def envelope(signal, attack=0.005, decay=0.1, sustain=0.0, release=0.05, curve=3.0):
    """Attack, then an exponential-ish fall to the sustain level; the last `release` seconds fade out."""
    n = len(signal)
    a, d, r = length(attack), length(decay), length(release)
    out = [0.0] * n
    for i, v in enumerate(signal):
        if i < a:
            g = i / a
        elif i < a + d:
            k = (i - a) / d
            g = sustain + (1 - sustain) * (1 - k) ** curve
        else:
            g = sustain
        if i > n - r and r:
            g *= (n - i) / r
        out[i] = v * g
    return out


def decay(signal, seconds, attack=0.002):
    """A plain exponential decay: the level falls by 60 dB over `seconds`."""
    k = math.log(1000) / (seconds * RATE)
    a = max(1, length(attack))
    return [v * min(1.0, i / a) * math.exp(-k * i) for i, v in enumerate(signal)]


def lowpass(signal, cutoff):
    """One-pole low-pass; cutoff in Hz (a list gives a cutoff for each sample)."""
    out, y = [0.0] * len(signal), 0.0
    for i, v in enumerate(signal):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        k = 1 - math.exp(-TAU * c / RATE)
        y += k * (v - y)
        out[i] = y
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [v - l for v, l in zip(signal, low)]


def bandpass(signal, centre, q=4.0):
    """A resonant band-pass (biquad); centre in Hz or a list of Hz, one a sample."""
    out = [0.0] * len(signal)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(signal):
        f = centre[i] if isinstance(centre, list) else centre
        w = TAU * min(f, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def sweep(f0, f1, seconds, power=1.0):
    """A list of frequencies going from f0 to f1 (exponentially), bent by `power`."""
    n = length(seconds)
    return [f0 * (f1 / f0) ** ((i / max(1, n - 1)) ** power) for i in range(n)]


def pluck(freq, seconds, brightness=0.5, seed=1, damping=0.996):
    """A plucked string (Karplus-Strong): koto and rope twangs."""
    rnd = random.Random(seed)
    period = max(2, int(RATE / freq))
    buf = [rnd.uniform(-1, 1) for _ in range(period)]
    # Soften the burst so the pluck is warm rather than scratchy.
    for _ in range(int((1 - brightness) * 4)):
        buf = [(buf[i] + buf[i - 1]) / 2 for i in range(period)]
    out = [0.0] * length(seconds)
    idx = 0
    for i in range(len(out)):
        nxt = (idx + 1) % period
        v = buf[idx]
        buf[idx] = damping * 0.5 * (v + buf[nxt])
        out[i] = v
        idx = nxt
    return out


def bell(freq, seconds, partials=((1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.93, 0.12)), ring=None):
    """An inharmonic bell: partials decay faster the higher they are."""
    out = [0.0] * length(seconds)
    for ratio, amp in partials:
        if freq * ratio > RATE * 0.45:
            continue   # above what the sample rate can carry: it would fold back as a false note
        p = decay(tone(freq * ratio, seconds), (ring or seconds) / (0.6 + ratio * 0.4))
        for i, v in enumerate(p):
            out[i] += v * amp
    return out


def drum(freq, seconds, drop=2.2, skin=0.25, seed=7):
    """A struck drum: a falling sine body and a short burst of filtered noise for the skin."""
    body = decay(tone(freq * drop, seconds, glide_to=freq), seconds * 0.8)
    hit = decay(lowpass(noise(seconds, seed), 1800), 0.06)
    return [b + skin * h for b, h in zip(body, hit)]


def room(signal, mix=0.25, size=1.0):
    """A small room: a few feedback comb delays in parallel, then an all-pass."""
    delays = [int(d * size) for d in (1117, 1327, 1553, 1759)]
    wet = [0.0] * len(signal)
    for d in delays:
        buf = [0.0] * d
        k = 0
        for i, v in enumerate(signal):
            y = buf[k]
            buf[k] = v + y * 0.72
            wet[i] += y / len(delays)
            k = (k + 1) % d
    return [v * (1 - mix) + w * mix for v, w in zip(signal, wet)]


def room_loop(signal, mix=0.25, size=1.0):
    """The room of a loop: its tail runs round into the start, so the loop joins without a seam."""
    doubled = room(signal + signal, mix, size)
    n = len(signal)
    return doubled[n:]


def scale(signal, gain):
    return [v * gain for v in signal]


def add(*signals):
    n = max(len(s) for s in signals)
    out = [0.0] * n
    for s in signals:
        for i, v in enumerate(s):
            out[i] += v
    return out


def dc_block(signal, loop=False):
    """Takes out the slow drift plucked strings leave behind (a 20 Hz high-pass); a loop is filtered
    round its seam."""
    if loop:
        n = len(signal)
        return highpass(signal + signal, 20)[n:]
    return highpass(signal, 20)


def normalise(signal, peak=0.89):
    top = max(1e-9, max(abs(v) for v in signal))
    return [v * peak / top for v in signal]


def fade(signal, fade_in=0.0, fade_out=0.0):
    n = len(signal)
    a, r = length(fade_in), length(fade_out)
    out = list(signal)
    for i in range(a):
        out[i] *= i / a
    for i in range(r):
        out[n - 1 - i] *= i / r
    return out


def write_wav(path, signal, peak=0.89, loop=False):
    """16-bit mono WAV without drift, scaled so its loudest sample sits at `peak` of full scale (so it
    never clips)."""
    data = array.array("h", (int(round(v * 32767)) for v in normalise(dc_block(signal, loop), peak)))
    if sys.byteorder == "big":
        data.byteswap()   # WAV samples are little-endian
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)
