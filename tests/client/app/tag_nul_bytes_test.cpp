// A tag is judged on every byte the server sent. Whatever its word, a NUL
// anywhere in its data (first, or after a value the tag could use) drops the
// tag whole: nothing the client keeps, saves, sends back or shows takes the
// part before the NUL. The bytes go through the parser the game connection
// uses into a real main window.
#include "client_test_configuration.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "main_window_parser_sink.h"
#include "map_update_text.h"
#include "quoted_server_text.h"
#include "telnet_protocol_parser.h"
#include "temp_dir.h"
#include "vorn_ansi_display.h"
#include "vorn_automap.h"
#include "vorn_automap_renderer.h"
#include "vorn_channel_window.h"
#include "vorn_fkey_button.h"
#include "vorn_fkey_manager.h"
#include "vorn_group_display.h"
#include "vorn_hint_buttons.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "vorn_mw_tag_table.h"
#include "vorn_popup_manager.h"
#include "vorn_status_bar.h"
#include "vorn_status_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class TagNulBytes : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = begin_offline_window_test(config_dir.path());
    receive(";slogin;Aria;elogin;");
    DConfig::SetSystemAudio(1);
  }
  void TearDown() override { end_main_window_test(); }

  void receive(const std::string& bytes)
  {
    telnet_protocol_parser parser(&the_main_window_parser_sink());
    parser.process_tagged_rx_text(bytes.data(), static_cast<int>(bytes.size()));
  }
  static std::string tagged(const std::string& word, const std::string& data)
  {
    return ";s" + word + ";" + data + ";e" + word + ";";
  }
  size_t times_logged(const std::string& text) const
  {
    size_t n = 0;
    for (size_t at = log.text().find(text); at != std::string::npos; at = log.text().find(text, at + 1))
      ++n;
    return n;
  }

  // The starting level: the refusal is logged there.
  const debug_level_guard debug_level{1};
  temp_dir config_dir;
  debug_log_capture log;
  vorn_mw* window = nullptr;
};

std::string number(long n) { return std::to_string(n); }

// One row per tag word: the data the server means (the part a NUL after it
// would leave), what the tag changes read as text, and what sets the stage
// before the row and puts it back after its whole tag ran.
struct nul_row {
  const char* word;
  std::string data;
  std::function<std::string()> probe;
  std::function<void()> setup, undo;
};

TEST_F(TagNulBytes, ATagHoldingANulChangesNothingWhateverItsWord)
{
  const std::string nul(1, '\0');
  vorn_automap& automap = *window->automap;
  vorn_automap_renderer& renderer = *automap.renderer;
  vorn_status_display& vitals = *window->status_display;
  vorn_status_bar& bar = *window->status_bar;
  auto output_is_main = [this] {
    return number(window->current_output == static_cast<vorn_ansi_display*>(window->main_display));
  };
  map_update_text room_north;
  room_north.room(11, 1, 5, 1, 5);

  const std::vector<nul_row> rows = {
      {"login", "Cutname\nmore", [&] { return DConfig::current()->name + "|" + window->GetTitle().ToStdString(); },
       nullptr, [&] { receive(tagged("login", "Aria")); }},
      {"uuid", "SRVCUT0123", [] { return std::string(uuid); }, nullptr, nullptr},
      {"map", room_north.text(), [&] { return number(renderer.grid().room_present(11, 1)); }, nullptr, nullptr},
      {"walkfail", "3", [&] { return number(renderer.motion().offset_x); }, nullptr,
       [&] { renderer.motion().stop(); }},
      {"dirs", "on AD", [&] { return number(window->direction_exits); }, nullptr, nullptr},
      {"areaname", "Cut Harbour", [&] { return std::string(automap.area_name.text); }, nullptr, nullptr},
      {"combat", "x", [&] { return number(automap.combat); }, nullptr, nullptr},
      {"ncombat", "x", [&] { return number(automap.combat); }, nullptr, nullptr},
      {"enemyhp", "55 a cut orc",
       [&] { return number(vitals.values.enemy_percent) + std::string(vitals.values.enemy_name.text); }, nullptr,
       nullptr},
      {"group", "50 100 20 40 10 10 Cutmember",
       [&] {
         std::string names;
         for (const vorn_group_member& member : window->group_display->rows())
           names += std::string(member.text.text) + "|";
         return names;
       },
       nullptr, nullptr},
      {"xpp", "5 9 1", [&] { return number(vitals.values.experience[0]); }, nullptr, nullptr},
      {"event", "newcreate", [&] { return number(window->login_state); }, nullptr, nullptr},
      {"hp", "1 2 3 4 5 6", [&] { return number(vitals.values.health_max); }, nullptr, nullptr},
      {"sound", "cut/boom", [&] { return number(times_logged("no sound available for 'cut/boom'")); }, nullptr,
       nullptr},
      {"b4", "Cut\ncut rat", [&] { return std::string(window->hint_buttons->button(4)->command()); }, nullptr,
       nullptr},
      {"bclear", "", [&] { return std::string(window->hint_buttons->button(4)->command()); }, nullptr, nullptr},
      {"bf3", "\n\ncut goblin\ncast", [&] { return std::string(window->fkey_manager->button(3)->label()); },
       nullptr, nullptr},
      {"window_create", "cutpopup\nCut\n40 10\nlook\n",
       [&] { return number(window->popup_manager->find_window("cutpopup") != nullptr); }, nullptr, nullptr},
      {"append", "cutpopup", output_is_main, nullptr, [&] { receive(";tunappend;"); }},
      {"unappend", "", output_is_main, [&] { receive(tagged("append", "cutpopup")); }, nullptr},
      {"divert", "cutpopup", output_is_main, nullptr, [&] { receive(";tundivert;"); }},
      {"undivert", "", output_is_main, [&] { receive(tagged("divert", "cutpopup")); }, nullptr},
      {"chdiv", "cutchan",
       [&] {
         return number(window->diverted_to_channel) +
                number(window->channel_window->find_channel("cutchan") != nullptr);
       },
       nullptr, [&] { receive(";tchudiv;"); }},
      {"chudiv", "", [&] { return number(window->diverted_to_channel); },
       [&] { receive(tagged("chdiv", "cutchan")); }, nullptr},
      {"config", "hint_buttons disable", [] { return number(DConfig::GetHintButtonEnable()); }, nullptr,
       [&] { receive(tagged("config", "hint_buttons enable")); }},
      {"skystate", "111 2 700 11:40 am", [&] { return std::string(bar.time_text()); }, nullptr, nullptr},
      {"icons", "01001", [&] { return number(bar.icon_lit(1)) + number(bar.icon_lit(4)); }, nullptr, nullptr},
  };

  // Every word the main window dispatches has a row, and so do the numbered
  // button words.
  std::set<std::string> covered;
  for (const nul_row& row : rows)
    covered.insert(row.word);
  int count = 0;
  const char* const* words = vorn_mw_tag_words(&count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(covered.count(words[i]), 1u) << "no row for the tag word '" << words[i] << "'";

  for (const nul_row& row : rows) {
    SCOPED_TRACE(row.word);
    if (row.setup)
      row.setup();
    const std::string before = row.probe();
    for (const std::string& data : {nul + row.data + "tail", row.data + nul + "\ntail more"}) {
      const size_t logged_before = log.text().size();
      receive(tagged(row.word, data));
      EXPECT_EQ(row.probe(), before) << log_escaped(data);
      EXPECT_EQ(log.text().substr(logged_before),
                "Warning in telnet_protocol_parser::process_tagged_rx_text(), tag '" + std::string(row.word) +
                    "' with data '" + log_quoted(data) + "' holds a NUL byte; the tag is dropped.\n");
    }
    // The part before the NUL alone is a tag that does change what the probe
    // reads: what a reader cut at the NUL would have done.
    receive(tagged(row.word, row.data));
    EXPECT_NE(row.probe(), before);
    if (row.undo)
      row.undo();
  }
}

}  // namespace
