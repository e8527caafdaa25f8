#pragma once
// Short linear ramps from and to silence over the ends of a decoded sound,
// so that a sound starts and stops without a click. They change the samples
// in place; the caller must be the only one using the sound meanwhile.

#include "vorn_decoded_sound.h"

void vorn_pcm_fade_in(vorn_decoded_sound* sound, int ms);
void vorn_pcm_fade_out(vorn_decoded_sound* sound, int ms);
