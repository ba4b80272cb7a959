#!/usr/bin/env python3
"""render_music.py -- renders the music module to a looping Ogg Vorbis file for the browser, which
cannot play the module itself. Usage: render_music.py MODULE OUTPUT.ogg

The song loops after 3,456 ticks, 533 samples each at 32 kHz (the player rounds a tick to whole
samples, so the period is not the length the player reports). The second pass is kept: it starts
with the end of the first still sounding, as every later pass does, so the file loops without a
seam. The third pass must repeat it, or the build stops."""
import array
import os
import subprocess
import sys
import tempfile

RATE = 32000
CHANNELS = 2
LOOP_FRAMES = 3456 * 533
BYTES_PER_FRAME = 2 * CHANNELS
TOLERANCE = 1  # the player's resampling filter may round one step apart between passes
QUALITY = "3"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[1].strip())
    module, output = sys.argv[1], sys.argv[2]
    raw = subprocess.run(
        ["openmpt123", "--batch", "--quiet", "--samplerate", str(RATE), "--channels",
         str(CHANNELS), "--no-float", "--dither", "0", "--repeat", "2", "--stdout", module],
        check=True, stdout=subprocess.PIPE).stdout
    size = LOOP_FRAMES * BYTES_PER_FRAME
    if len(raw) < 3 * size:
        sys.exit("render_music: %s renders to %d frames, fewer than three loops of %d"
                 % (module, len(raw) // BYTES_PER_FRAME, LOOP_FRAMES))
    second = array.array("h", raw[size:2 * size])
    third = array.array("h", raw[2 * size:3 * size])
    if sys.byteorder != "little":
        second.byteswap()
        third.byteswap()
    worst = max(abs(a - b) for a, b in zip(second, third))
    if worst > TOLERANCE:
        sys.exit("render_music: %s does not repeat after %d frames (passes differ by %d)"
                 % (module, LOOP_FRAMES, worst))
    with tempfile.TemporaryDirectory() as scratch:
        pcm = os.path.join(scratch, "loop.raw")
        with open(pcm, "wb") as out:
            out.write(raw[size:2 * size])
        subprocess.run(
            ["oggenc", "--quiet", "--raw", "--raw-bits=16", "--raw-chan=%d" % CHANNELS,
             "--raw-rate=%d" % RATE, "--raw-endianness=0", "-q", QUALITY, "-o", output, pcm],
            check=True)


if __name__ == "__main__":
    main()
