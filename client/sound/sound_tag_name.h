#pragma once
// The "sound" tag names a sound by its first word; whatever follows (volume,
// panning) is not used. The name comes from the server, so it is cut to a
// fixed string's size here. No state: any thread.

#include "vorn_fixed_string.h"

// The data's first word, up to a blank, TAB or line feed (null data gives "").
void read_sound_tag_name(const char* data, vorn_fixed_string& name);

// A sound's key in the cache: this prefix, the name, then ".ogg".
extern const char sound_key_prefix[];
