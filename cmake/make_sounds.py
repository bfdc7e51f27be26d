"""Synthesises the sounds of calls: the ringtone and the cues of voice channels, as 16-bit mono WAV files."""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 48_000


def tone(frequencies, seconds, volume=0.35, fade=0.015):
    """A chord of sines whose start and end are faded, so that they do not click."""
    count = int(RATE * seconds)
    edge = int(RATE * fade)
    samples = []
    for i in range(count):
        envelope = min(1.0, i / edge, (count - 1 - i) / edge)
        value = sum(math.sin(2 * math.pi * f * i / RATE) for f in frequencies) / len(frequencies)
        samples.append(volume * envelope * value)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(str(path), "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    # Two short rings and a pause: the pattern loops while a call rings.
    ring = tone([440, 480], 0.4) + silence(0.2) + tone([440, 480], 0.4) + silence(2.0)
    write(folder / "ringtone.wav", ring)
    # Rising for somebody who arrives, falling for somebody who leaves.
    write(folder / "voice_join.wav", tone([660], 0.09, 0.3) + tone([880], 0.12, 0.3))
    write(folder / "voice_leave.wav", tone([880], 0.09, 0.3) + tone([660], 0.12, 0.3))


if __name__ == "__main__":
    main(sys.argv[1])
