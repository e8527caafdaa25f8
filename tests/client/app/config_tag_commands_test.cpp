// The server's "config" tag: each panel word with each action word, against
// a target that records what it was asked to do.
#include "config_tag_commands.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the panels. Each setter or flash call is appended to calls as a short word, in
// call order, and automap_shown answers from shown, so a row can start with the map visible or
// hidden.
struct recording_target : config_tag_target {
  bool shown = false;
  std::vector<std::string> calls;
  void note(const std::string& call) { calls.push_back(call); }

  bool automap_shown() override { return shown; }
  void set_automap_enabled(int on) override { note("automap " + std::to_string(on)); }
  void flash_automap() override { note("flash automap"); }
  void set_hint_buttons(int on) override { note("hint " + std::to_string(on)); }
  void flash_hint_buttons() override { note("flash hint"); }
  void set_fkey_buttons(int on) override { note("fkey " + std::to_string(on)); }
  void set_health_bars(int on) override { note("health " + std::to_string(on)); }
  void flash_vitals() override { note("flash vitals"); }
  void set_popup_buttons(int on) override { note("popup " + std::to_string(on)); }
  void flash_popup_buttons() override { note("flash popup"); }
  void flash_main_display() override { note("flash main"); }
  void flash_input_window() override { note("flash input"); }
  void set_direction_buttons(int on) override { note("direction " + std::to_string(on)); }
  void set_exp_bar(int on) override { note("exp " + std::to_string(on)); }
};

class ConfigTag : public ::testing::Test {
protected:
  // Every test in this fixture runs at debug level 2.
  debug_level_guard level{2};
};

TEST_F(ConfigTag, EachPanelWordDoesWhatItsActionWordSays)
{
  // One line of tag data, whether the automap starts shown, and the calls expected, in order.
  struct row {
    const char* data;
    bool map_shown;
    std::vector<std::string> calls;
  };
  // Automap enable and disable act only when the visibility would change, and automap flash shows
  // a hidden map before it flashes. The other panels' flash words always switch the panel on with
  // 1 first and then flash. main_window and input_window take only flash.
  const row rows[] = {
      {"automap enable", false, {"automap 1"}},
      {"automap enable", true, {}},
      {"automap disable", true, {"automap 0"}},
      {"automap disable", false, {}},
      {"automap flash", false, {"automap 1", "flash automap"}},
      {"automap flash", true, {"flash automap"}},
      {"hint_buttons enable", false, {"hint 1"}},
      {"hint_buttons disable", false, {"hint 0"}},
      {"hint_buttons flash", false, {"hint 1", "flash hint"}},
      {"fkey_buttons enable", false, {"fkey 1"}},
      {"fkey_buttons disable", false, {"fkey 0"}},
      // The status bar's word switches the vitals display's health bars.
      {"status_bar enable", false, {"health 1"}},
      {"status_bar disable", false, {"health 0"}},
      {"status_bar flash", false, {"health 1", "flash vitals"}},
      {"popup_buttons enable", false, {"popup 1"}},
      {"popup_buttons disable", false, {"popup 0"}},
      {"popup_buttons flash", false, {"popup 1", "flash popup"}},
      {"main_window flash", false, {"flash main"}},
      {"input_window flash", false, {"flash input"}},
      {"direction_buttons enable", false, {"direction 1"}},
      {"direction_buttons disable", false, {"direction 0"}},
      {"exp_bar enable", false, {"exp 1"}},
      {"exp_bar disable", false, {"exp 0"}},
      // Words are matched without regard to case, separated by blanks,
      // tabs or line feeds.
      {"AutoMap FLASH", true, {"flash automap"}},
      {"exp_bar\tDisable\n", false, {"exp 0"}},
      {"hint_buttons disable extra words", false, {"hint 0"}},
      // A panel word alone does nothing.
      {"hint_buttons", false, {}},
  };
  for (const row& r : rows) {
    // A fresh target per row keeps one line's calls out of the next row's check.
    recording_target target;
    target.shown = r.map_shown;
    config_cmd_process(target, r.data);
    EXPECT_EQ(r.calls, target.calls) << r.data;
  }
}

TEST_F(ConfigTag, BadDataIsOnlyLoggedWithItsHandlersName)
{
  struct row {
    const char* data;
    const char* logged;
  };
  // The logged handler names do not always follow the panel word: main_window is handled by
  // parse_cmd_main_display and popup_buttons by parse_cmd_popup_display. An empty line is logged
  // as a null string, and an unknown panel word is logged with the whole line. A bad action is
  // logged with only that word, as 'flash now' shows.
  const row rows[] = {
      {"", "Warning in vorn_mw::config_cmd_process() - got null string?\n"},
      {"fkey_buttons flash", "Error in vorn_mw::parse_cmd_fkey_buttons(), bad command 'flash'.\n"},
      {"main_window enable", "Error in vorn_mw::parse_cmd_main_display(), bad command 'enable'.\n"},
      {"input_window disable", "Error in vorn_mw::parse_cmd_input_window(), bad command 'disable'.\n"},
      {"direction_buttons flash now", "Error in vorn_mw::parse_cmd_direction_buttons(), bad command 'flash'.\n"},
      {"exp_bar blink", "Error in vorn_mw::parse_cmd_exp_bar(), bad command 'blink'.\n"},
      {"popup_buttons toggle", "Error in vorn_mw::parse_cmd_popup_display(), bad command 'toggle'.\n"},
      {"status_bar on", "Error in vorn_mw::parse_cmd_status_bar(), bad command 'on'.\n"},
      {"automap off", "Error in vorn_mw::parse_cmd_automap(), bad command 'off'.\n"},
      {"hint_buttons x", "Error in vorn_mw::parse_cmd_hint_buttons(), bad command 'x'.\n"},
      {"//quit now", "Warning in vorn_mw::config_cmd_process() - got unknown command '//quit now'.\n"},
  };
  for (const row& r : rows) {
    debug_log_capture log;
    recording_target target;
    config_cmd_process(target, r.data);
    EXPECT_TRUE(target.calls.empty()) << r.data;
    // Searched for rather than compared whole, so other text in the capture does not fail the row.
    EXPECT_NE(std::string::npos, log.text().find(r.logged)) << r.data << "\n" << log.text();
  }
  recording_target target;
  // A null pointer calls nothing; what it logs is not checked here.
  config_cmd_process(target, nullptr);
  EXPECT_TRUE(target.calls.empty());
}

}  // namespace
