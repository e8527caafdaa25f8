#include "sound_tag_name.h"

#include "vorn_soundpack.h"
#include "vorn_text_utils.h"

#include <cstring>

const char sound_key_prefix[] = "soundpack/";

void read_sound_tag_name(const char* data, vorn_fixed_string& name)
{
  name.clear();
  if (!data)
    return;
  for (const char* p = data; *p && *p != ' ' && *p != '\t' && *p != '\n'; ++p) {
    if (name.length >= VORN_FIXED_STRING_SIZE - 1)
      break;
    name.append_char(*p);
  }
}

namespace vorn_soundpack {

// Kept beside the tag's reader so that the whole check of a server's sound
// name builds without the mixer and the decoder.
bool name_is_acceptable(const char* name)
{
  size_t key_length = std::strlen(sound_key_prefix) + std::strlen(name) + 4;
  return name[0] != '/' && !std::strstr(name, "..") && !std::strchr(name, '\\') && !has_control_byte(name) &&
         key_length < VORN_SOUND_KEY_SIZE;
}

}  // namespace vorn_soundpack
