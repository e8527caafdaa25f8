#!/usr/bin/env bash
# Makes the demo sound pack (tools/demo_sounds/demo/*.ogg) from nothing but
# sox's own synthesiser: no recorded or third-party material. The files are
# committed; run this only to change them. 44100 Hz mono, as the client's
# sound cache wants.
set -euo pipefail
cd "$(dirname "$0")/demo_sounds/demo"
# A footstep: a short thud of filtered noise.
sox -n -r 44100 -c 1 step.ogg synth 0.09 brownnoise lowpass 900 fade 0 0.09 0.07 vol 0.8
# A sword's clash: two bright tones over a burst of noise, dying away.
sox -n -r 44100 -c 1 clash.ogg synth 0.35 whitenoise synth 0.35 sine mix 2300 synth 0.35 sine mix 3170 \
    highpass 1200 fade 0 0.35 0.32 vol 0.5
# The village bell: a low tone with its fifth, slowly fading.
sox -n -r 44100 -c 1 bell.ogg synth 1.2 sine 392 synth 1.2 sine mix 587 fade 0 1.2 1.1 vol 0.5
