// Feeds the "sound" tag's reader and the check of the sound name it gives
// with arbitrary data (NUL bytes split the input into successive tags). The
// name is the data's first word within the fixed string's bound; a name the
// check lets through can name no file outside the sound folders (no
// absolute path, no parent step, no backslash or control byte) and its cache
// key fits a record.
#include "panel_fuzz_support.h"
#include "sound_tag_name.h"
#include "vorn_soundpack.h"

#include <cstring>

namespace {

using panel_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  vorn_fixed_string name;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    read_sound_tag_name(tag.c_str(), name);
    const size_t length = std::strlen(name.text);
    check(int(length) == name.length && length < VORN_FIXED_STRING_SIZE);
    check(tag.compare(0, length, name.text) == 0);
    check(std::strcspn(name.text, " \t\n") == length);
    if (length < tag.size() && length < VORN_FIXED_STRING_SIZE - 1)
      check(std::strchr(" \t\n", tag[length]) != nullptr);
    if (!vorn_soundpack::name_is_acceptable(name.text))
      continue;
    check(name.text[0] != '/' && !std::strstr(name.text, "..") && !std::strchr(name.text, '\\'));
    for (size_t i = 0; i < length; ++i)
      check(static_cast<unsigned char>(name.text[i]) >= 32 && name.text[i] != 127);
    check(std::strlen(sound_key_prefix) + length + std::strlen(".ogg") < VORN_SOUND_KEY_SIZE);
  }
  return 0;
}
