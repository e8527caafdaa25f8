/*
 * Turns a "config" tag's data into calls on a config_tag_target. The first word selects a row of a
 * fixed table, and the argument that next_arg returns selects that row's enable, disable or flash
 * action. Empty data, an unknown panel word or an action the row lacks goes only to the debug log
 * above level 1. Nothing reaches the client's control commands.
 */
#include "config_tag_commands.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_fixed_string.h"
#include "vorn_words.h"

namespace {

// An action acts only through the target it is given.
typedef void (*panel_action)(config_tag_target& t);

// One panel word: what each of the three action words does to it. A null
// action makes that word a bad command for the panel.
struct panel_row {
  const char* word;
  const char* handler;  // named in the bad-command log line
  panel_action enable, disable, flash;
};

// Rows are scanned in order and the first matching word ends the search. A null slot, such as
// flash for "fkey_buttons" or enable and disable for "main_window", makes that pair a logged bad
// command.
const panel_row panel_rows[] = {
    {"automap", "parse_cmd_automap",
     [](config_tag_target& t) {
       // The automap row asks first whether the map is shown, so a map that is already on or off
       // is not set again. The other rows set their panel without asking.
       if (!t.automap_shown())
         t.set_automap_enabled(1);
     },
     [](config_tag_target& t) {
       if (t.automap_shown())
         t.set_automap_enabled(0);
     },
     [](config_tag_target& t) {
       if (!t.automap_shown())
         t.set_automap_enabled(1);
       t.flash_automap();
     }},
    {"hint_buttons", "parse_cmd_hint_buttons", [](config_tag_target& t) { t.set_hint_buttons(1); },
     [](config_tag_target& t) { t.set_hint_buttons(0); },
     [](config_tag_target& t) {
       t.set_hint_buttons(1);
       t.flash_hint_buttons();
     }},
    {"fkey_buttons", "parse_cmd_fkey_buttons", [](config_tag_target& t) { t.set_fkey_buttons(1); },
     [](config_tag_target& t) { t.set_fkey_buttons(0); }, nullptr},
    {"status_bar", "parse_cmd_status_bar", [](config_tag_target& t) { t.set_health_bars(1); },
     [](config_tag_target& t) { t.set_health_bars(0); },
     [](config_tag_target& t) {
       t.set_health_bars(1);
       t.flash_vitals();
     }},
    {"popup_buttons", "parse_cmd_popup_display", [](config_tag_target& t) { t.set_popup_buttons(1); },
     [](config_tag_target& t) { t.set_popup_buttons(0); },
     [](config_tag_target& t) {
       t.set_popup_buttons(1);
       t.flash_popup_buttons();
     }},
    {"main_window", "parse_cmd_main_display", nullptr, nullptr,
     [](config_tag_target& t) { t.flash_main_display(); }},
    {"input_window", "parse_cmd_input_window", nullptr, nullptr,
     [](config_tag_target& t) { t.flash_input_window(); }},
    {"direction_buttons", "parse_cmd_direction_buttons", [](config_tag_target& t) { t.set_direction_buttons(1); },
     [](config_tag_target& t) { t.set_direction_buttons(0); }, nullptr},
    {"exp_bar", "parse_cmd_exp_bar", [](config_tag_target& t) { t.set_exp_bar(1); },
     [](config_tag_target& t) { t.set_exp_bar(0); }, nullptr},
};

// Maps the action word to the row's function pointer. Any other word, or a matching word whose
// slot is null, falls through to the log. For example, "main_window enable" finds row.enable null
// and logs with the handler name "parse_cmd_main_display".
void run_panel_word(config_tag_target& target, const panel_row& row, const char* action_word)
{
  panel_action action = nullptr;
  if (same_word(action_word, "enable"))
    action = row.enable;
  else if (same_word(action_word, "disable"))
    action = row.disable;
  else if (same_word(action_word, "flash"))
    action = row.flash;
  if (action) {
    action(target);
    return;
  }
  if (vorn_debug_level > 1) {
    vorn_fixed_string word;
    // Copies only up to the end of the word, as vorn_is_word_end decides, so the log quotes the
    // action word rather than the rest of the tag.
    for (const char* c = action_word; !vorn_is_word_end(*c); ++c)
      word.append_char(*c);
    vorn_client_debug_printf("Error in vorn_mw::%s(), bad command '%s'.\n", row.handler,
                             vorn_log_quote(word.text).text());
  }
}

}  // namespace

void config_cmd_process(config_tag_target& target, const char* data)
{
  // Null and empty data are turned away before next_arg sees them.
  if (!data || !*data) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Warning in vorn_mw::config_cmd_process() - got null string?\n");
    return;
  }
  const char* action_word = next_arg(data);
  // The unknown-command warning below is reached only when no row matched, since every match
  // returns.
  for (const panel_row& row : panel_rows) {
    if (!same_word(data, row.word))
      continue;
    // A panel word alone does nothing.
    if (action_word)
      run_panel_word(target, row, action_word);
    return;
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("Warning in vorn_mw::config_cmd_process() - got unknown command '%s'.\n",
                             vorn_log_quote(data).text());
}
