// Feeds the "dirs" reader with arbitrary data (NUL bytes split the input into
// successive tags). The exits given can never reach past the ten direction
// bits, come only with a second word, and the switch word is on or off only
// when the first word says so in any case.
#include "dirs_tag.h"
#include "panel_fuzz_support.h"
#include "vorn_words.h"

namespace {

using panel_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    const dirs_tag_data read = parse_dirs_tag(tag.c_str());
    const int all_exits = EXIT_NORTH | EXIT_NORTHEAST | EXIT_EAST | EXIT_SOUTHEAST | EXIT_SOUTH | EXIT_SOUTHWEST |
                          EXIT_WEST | EXIT_NORTHWEST | EXIT_UP | EXIT_DOWN;
    check((read.exits & ~all_exits) == 0);
    const char* second = next_arg(tag.c_str());
    check(read.exits_given == (second != nullptr));
    if (!read.exits_given)
      check(read.exits == 0);
    else
      check(read.exits == dirs_exit_mask(second));
    const bool on = same_word(tag.c_str(), "on"), off = same_word(tag.c_str(), "off");
    check(read.switch_word == (on ? DIRS_SWITCH_ON : off ? DIRS_SWITCH_OFF : DIRS_SWITCH_BAD));
    check(dirs_exit_mask(tag.c_str()) >= 0 && dirs_exit_mask(tag.c_str()) <= all_exits);
  }
  return 0;
}
