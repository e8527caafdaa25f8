// Feeds the "config" tag's reader with arbitrary data (NUL bytes split the
// input into successive tags). A tag acts on at most the one panel its first
// word names, with at most the two calls one action word makes (the automap
// is switched on before it flashes), and nothing at all unless the first
// word is a panel word and a second word follows.
#include "config_tag_commands.h"
#include "panel_fuzz_support.h"
#include "vorn_words.h"

namespace {

using panel_fuzz::check;

class counting_target : public config_tag_target {
public:
  bool automap_shown() override { return automap_on; }
  void set_automap_enabled(int on) override
  {
    automap_on = on != 0;
    ++calls;
  }
  void flash_automap() override { ++calls; }
  void set_hint_buttons(int) override { ++calls; }
  void flash_hint_buttons() override { ++calls; }
  void set_fkey_buttons(int) override { ++calls; }
  void set_health_bars(int) override { ++calls; }
  void flash_vitals() override { ++calls; }
  void set_popup_buttons(int) override { ++calls; }
  void flash_popup_buttons() override { ++calls; }
  void flash_main_display() override { ++calls; }
  void flash_input_window() override { ++calls; }
  void set_direction_buttons(int) override { ++calls; }
  void set_exp_bar(int) override { ++calls; }

  bool automap_on = false;
  int calls = 0;
};

const char* const panel_words[] = {"automap",     "hint_buttons", "fkey_buttons",      "status_bar", "popup_buttons",
                                   "main_window", "input_window", "direction_buttons", "exp_bar"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  counting_target target;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    target.calls = 0;
    config_cmd_process(target, tag.c_str());
    check(target.calls <= 2);
    bool panel = false;
    for (const char* word : panel_words)
      panel = panel || same_word(tag.c_str(), word);
    if (!panel || !next_arg(tag.c_str()))
      check(target.calls == 0);
  }
  return 0;
}
