// The main window's tag table, its login, dirs, event and vitals tags, and
// the routing of server text to the current output and back.
#include "client_test_configuration.h"
#include "drawn_picture.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "main_window_parser_sink.h"
#include "telnet_protocol_parser.h"
#include "temp_dir.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_ansi_display.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "vorn_mw_tag_table.h"
#include "vorn_sky_display.h"
#include "vorn_status_bar.h"
#include "vorn_clock.h"
#include "vorn_group_display.h"
#include "vorn_status_display.h"
#include "vorn_channel_display.h"
#include "vorn_channel_window.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_popup_button.h"
#include "vorn_popup_manager.h"
#include "ansi_display_text.h"
#include "quoted_server_text.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

namespace {

class TagDispatch : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = begin_offline_window_test(config_dir.path(), [this](const char* line) { sent.push_back(line); });
  }

  void TearDown() override { end_main_window_test(); }

  void tag(const char* word, const char* data = "") { window->process_tagged_data(word, data, std::strlen(data)); }
  // Bytes as the server sends them, read by the parser the game connection
  // uses into this window.
  void receive(const std::string& bytes)
  {
    telnet_protocol_parser parser(&the_main_window_parser_sink());
    parser.process_tagged_rx_text(bytes.data(), static_cast<int>(bytes.size()));
  }
  bool logged(const std::string& text) { return log.text().find(text) != std::string::npos; }
  std::string display() { return ansi_display_text(*window->main_display); }

  temp_dir config_dir;
  debug_log_capture log;
  vorn_mw* window = nullptr;
  std::vector<std::string> sent;
  debug_level_guard level{2};
};

TEST(TagTable, WordsAreTriedInTheirOrder)
{
  int count = 0;
  const char* const* words = vorn_mw_tag_words(&count);
  const std::vector<std::string> expected = {
      "login",  "map",   "walkfail", "dirs",   "areaname",      "combat", "ncombat",  "uuid",   "enemyhp",
      "group",  "xpp",   "event",    "hp",     "sound",         "bclear", "window_create", "append", "unappend",
      "chdiv",  "chudiv", "divert",  "undivert", "config",      "skystate", "icons"};
  EXPECT_EQ(std::vector<std::string>(words, words + count), expected);
}

TEST_F(TagDispatch, UnknownAndWrongCaseWordsAreLoggedOnly)
{
  struct word_case {
    const char* word;
    bool handled;
  };
  const std::vector<word_case> cases = {
      {"Login", false}, {"LOGIN", false}, {"bf0", false}, {"b0", false}, {"bx", false},
      {"mystery", false}, {"bf3", true}, {"b3", true}, {"b12", true}, {"map", true},
  };
  for (const word_case& c : cases) {
    debug_log_capture fresh;
    tag(c.word, "x");
    const bool warned = fresh.text().find("no handler for tag '" + std::string(c.word) + "'") != std::string::npos;
    EXPECT_EQ(warned, !c.handled) << c.word;
  }
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGED_OUT);
}

TEST_F(TagDispatch, LoginNamesThePlayerByTheFirstLine)
{
  tag("login", "Aria\nsomething else");
  EXPECT_EQ(window->login_state, LOGIN_STATE_PLAYING);
  EXPECT_EQ(window->GetTitle(), "Yorvane - Player Aria");
  EXPECT_EQ(window->input_window->line_edit->history().current_list(), 2);
  EXPECT_EQ(window->client_status_changed, 1);
  EXPECT_STREQ(DConfig::current()->name.c_str(), "Aria");
}

TEST_F(TagDispatch, LoginTitleShowsEveryByteOfTheName)
{
  struct {
    const char* name;
    const wchar_t* title;
  } cases[] = {
      {"Aria", L"Yorvane - Player Aria"},
      {"Ari\xe9", L"Yorvane - Player Ari\u00e9"},          // a lone high byte: not UTF-8
      {"\xff\xfe\x80x", L"Yorvane - Player \u00ff\u00fe\u0080x"},
      {"\xc3", L"Yorvane - Player \u00c3"},                 // a cut multi-byte start
  };
  for (const auto& c : cases) {
    tag("login", c.name);
    EXPECT_EQ(window->GetTitle(), wxString(c.title)) << c.name;
  }
}

TEST_F(TagDispatch, LoginWithoutDataKeepsTitleAndConfiguration)
{
  DConfig* before = DConfig::current();
  window->input_echo_off();
  tag("login");
  EXPECT_EQ(window->login_state, LOGIN_STATE_PLAYING);
  EXPECT_EQ(window->GetTitle(), "Yorvane");
  EXPECT_EQ(DConfig::current(), before);
  EXPECT_EQ(window->input_window->line_edit->hidden, 0);
}

TEST_F(TagDispatch, UuidTagReplacesTheIdentifierAndSavesIt)
{
  tag("uuid", "SRVR0123456789abcdef0123456789ab");
  EXPECT_STREQ(uuid, "SRVR0123456789abcdef0123456789ab");
  const std::string saved = read_file(config_dir.file("yorvane.cfg"));
  EXPECT_NE(saved.find("SRVR0123456789abcdef0123456789ab"), std::string::npos) << saved;
}

// Each tag that changes the identifier saves once; the same identifier again
// (or one longer than the stored 32 characters, which is refused) writes
// nothing.
TEST_F(TagDispatch, RepeatedUuidTagsWriteOnlyWhenTheIdentifierChanges)
{
  const std::string path = config_dir.file("yorvane.cfg");
  struct {
    const char* data;
    bool written;
  } steps[] = {
      {"SRVR0123456789abcdef0123456789ab", true},
      {"SRVR0123456789abcdef0123456789ab", false},
      {"SRVR0123456789abcdef0123456789ab", false},
      {"SRVR0123456789abcdef0123456789abXYZ", false},
      {"SRVRffffffffffffffffffffffffffff", true},
      {"SRVRffffffffffffffffffffffffffff", false},
  };
  for (const auto& step : steps) {
    std::remove(path.c_str());
    tag("uuid", step.data);
    EXPECT_EQ(step.written, std::ifstream(path).good()) << step.data;
    EXPECT_EQ(std::string(step.data).substr(0, 32), uuid) << step.data;
  }
}

// The identifier is one word of the identification line sent to every server
// from now on: anything but bytes 33 to 126 is refused, logged quoted, and
// the identifier kept and not saved again.
TEST_F(TagDispatch, UuidTagOfAnythingButOneVisibleWordIsRefusedAndTheIdentifierKept)
{
  const std::string path = config_dir.file("yorvane.cfg");
  tag("uuid", "SRVR0123456789abcdef0123456789ab");
  vorn_debug_level = 1;
  struct uuid_case {
    const char* what;
    std::string data;
  };
  const uuid_case cases[] = {
      {"line feed and a command", "ABCD\nsay hello-from-server-A\n"},
      {"line feed past the kept 32 characters", std::string(32, 'a') + "\nsay hello"},
      {"carriage return", "ABCD\rsay hello"},
      {"33 characters", std::string(33, 'b')},
      {"blank", "ABCD EFGH"},
      {"leading blank", " ABCD"},
      {"tab", "ABCD\tEFGH"},
      {"delete", "ABCD\x7f"},
      {"beyond ASCII", "ABCD\xe9"},
  };
  for (const uuid_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    const size_t before = log.text().size();
    tag("uuid", c.data.c_str());
    EXPECT_STREQ(uuid, "SRVR0123456789abcdef0123456789ab");
    EXPECT_FALSE(std::ifstream(path).good()) << "nothing saved";
    EXPECT_EQ(log.text().substr(before), "Refusing the server's uuid '" +
                                             std::string(vorn_log_quote(c.data.c_str()).text()) +
                                             "': not one word of 1 to 32 characters from 33 to 126; keeping "
                                             "'SRVR0123456789abcdef0123456789ab'.\n");
  }
  // The outermost bytes of the range make a word, and 32 characters are kept
  // whole.
  tag("uuid", "!SRVR~");
  EXPECT_STREQ(uuid, "!SRVR~");
  const std::string longest = "!" + std::string(30, 'c') + "~";
  tag("uuid", longest.c_str());
  EXPECT_EQ(longest, uuid);
}

// The identifier is judged on every byte the server sent: a NUL anywhere in
// the tag refuses it whole, quoted, and the identifier in use is kept and
// not saved again; the part before the NUL never becomes the identifier,
// nor does a NUL first make a new default one.
TEST_F(TagDispatch, UuidTagHoldingANulAnywhereIsRefusedWholeAndTheIdentifierKept)
{
  const std::string path = config_dir.file("yorvane.cfg");
  const std::string kept = "SRVR0123456789abcdef0123456789ab";
  tag("uuid", kept.c_str());
  vorn_debug_level = 1;
  const std::string nul(1, '\0');
  struct uuid_case {
    const char* what;
    std::string word, data;
  };
  const uuid_case cases[] = {
      {"NUL after ten characters, 32 more after it", "uuid", "SRVCUT0123" + nul + std::string(32, 'X')},
      {"NUL first", "uuid", nul + "SRVRffffffffffffffffffffffffffff"},
      {"NUL last", "uuid", "SRVRffffffffffffffffffffffffffff" + nul},
      {"NUL alone", "uuid", nul},
      {"NUL in the tag word", "uuid" + nul, "SRVRffffffffffffffffffffffffffff"},
  };
  for (const uuid_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    const size_t before = log.text().size();
    receive(";s" + c.word + ";" + c.data + ";e" + c.word + ";");
    EXPECT_EQ(kept, uuid);
    EXPECT_FALSE(std::ifstream(path).good()) << "nothing saved";
    EXPECT_EQ(log.text().substr(before), "Warning in telnet_protocol_parser::process_tagged_rx_text(), tag '" +
                                             log_quoted(c.word) + "' with data '" + log_quoted(c.data) +
                                             "' holds a NUL byte; the tag is dropped.\n");
  }
  // The next save writes the identifier in use.
  DConfig::save_system_config_file();
  EXPECT_NE(read_file(path).find("<uuid>" + kept + "</uuid>"), std::string::npos) << read_file(path);
  // The same path takes a whole identifier.
  receive(";suuid;SRVCUT0123;euuid;");
  EXPECT_STREQ(uuid, "SRVCUT0123");
}

TEST_F(TagDispatch, DirsSetsTheExitMask)
{
  tag("dirs", "on AD");
  EXPECT_EQ(window->direction_exits, 3);
  tag("dirs", "ON BA");
  EXPECT_EQ(window->direction_exits, 32);
  EXPECT_FALSE(logged("bad dirs string"));
  tag("dirs", "maybe");
  EXPECT_TRUE(logged("Warning in vorn_mw::process_tagged_data(), bad dirs string 'maybe'.\n"));
  EXPECT_EQ(window->direction_exits, 32);
  // A malformed exit word empties the mask instead of keeping the old one.
  tag("dirs", "on a!");
  EXPECT_EQ(window->direction_exits, 0);
}

// The compass's switch, its lit exits, the F-key and hint tags, and what
// login and a close do to the three strips.
TEST_F(TagDispatch, ButtonStripTagsAndTheSessionsEnds)
{
  vorn_direction_buttons& compass = *window->direction_buttons;
  vorn_fkey_manager& fkeys = *window->fkey_manager;
  vorn_hint_buttons& hints = *window->hint_buttons;
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    EXPECT_EQ(compass.button(i)->state, VORN_BUTTON_DISABLED) << i;

  tag("dirs", "on AI");
  for (int i = 0; i < DIRECTION_BUTTONS; ++i) {
    EXPECT_EQ(compass.button(i)->state, VORN_BUTTON_NORMAL) << i;
    // Only "SE" (8) and "Out" (4) lit.
    EXPECT_EQ(compass.button(i)->highlight, i == 8 || i == 4) << i;
  }
  tag("dirs", "off BA");
  EXPECT_EQ(compass.button(0)->state, VORN_BUTTON_DISABLED);
  EXPECT_EQ(compass.button(6)->highlight, 1);  // "SW"
  EXPECT_EQ(compass.button(8)->highlight, 0);
  tag("dirs", "on");
  EXPECT_EQ(compass.button(0)->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(compass.button(6)->highlight, 1);
  tag("dirs", "sideways AB");
  EXPECT_EQ(compass.button(0)->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(compass.button(1)->highlight, 1);  // "N"
  EXPECT_EQ(compass.button(6)->highlight, 0);

  tag("bf3", "\n\nkill goblin\ncast");
  EXPECT_STREQ(fkeys.button(3)->label(), "kill goblin");
  EXPECT_EQ(fkeys.button(3)->active, 1);
  EXPECT_EQ(fkeys.button(4)->active, 0);
  tag("b4", "Kill\nkill rat");
  EXPECT_STREQ(hints.button(4)->command(), "kill rat");
  EXPECT_TRUE(hints.button(4)->IsShown());
  tag("b5t", "Talk\ntalk");
  EXPECT_STREQ(hints.button(5)->command(), "");
  tag("bclear");
  EXPECT_STREQ(hints.button(4)->command(), "");
  EXPECT_FALSE(hints.button(4)->IsShown());
  tag("b2", "Look\nlook");

  tag("login", "Aria");
  for (int n = 1; n <= FKEY_BUTTONS; ++n)
    EXPECT_EQ(fkeys.button(n)->active, 1) << n;

  window->handle_connection_closed("gone");
  for (int n = 1; n <= FKEY_BUTTONS; ++n)
    EXPECT_EQ(fkeys.button(n)->active, 0) << n;
  EXPECT_STREQ(fkeys.button(3)->label(), "kill goblin");
  for (int i = 0; i < DIRECTION_BUTTONS; ++i)
    EXPECT_EQ(compass.button(i)->state, VORN_BUTTON_DISABLED) << i;
  // The disconnected column, laid out: "Connect" at the top, "Quit" after a gap.
  EXPECT_STREQ(hints.button(1)->label(), "Connect");
  EXPECT_STREQ(hints.button(12)->label(), "Quit");
  EXPECT_STREQ(hints.button(2)->command(), "");
  EXPECT_FALSE(hints.button(2)->IsShown());
  ASSERT_TRUE(hints.button(1)->IsShown());
  ASSERT_TRUE(hints.button(12)->IsShown());
  EXPECT_EQ(hints.button(1)->GetPosition().y, hints.y + 16);
  EXPECT_EQ(hints.button(12)->GetPosition().y, hints.y + 65);

  // The server's config word flashes the whole column.
  tag("config", "hint_buttons flash");
  for (int n = 1; n <= HINT_BUTTONS; ++n) {
    EXPECT_EQ(hints.button(n)->flash_count, 16) << n;
    hints.button(n)->stop_animation();
  }
}

TEST_F(TagDispatch, EventsChangeTheLoginState)
{
  tag("event", "newcreate");
  EXPECT_EQ(window->login_state, LOGIN_STATE_CREATING);
  tag("event", "logoff");
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGING_OFF);
  tag("event", "party");
  EXPECT_TRUE(logged("got unhandled event 'party'"));
}

TEST_F(TagDispatch, HealthTagFillsTheVitalsDisplay)
{
  // When a redraw is asked for is the reader's rule (vitals_state tests).
  const vitals_state& v = window->status_display->values;
  tag("hp", "100 120");
  EXPECT_EQ(v.health, 100);
  EXPECT_EQ(v.health_max, 120);
  EXPECT_EQ(v.mana, -1);
  tag("hp", "100 120 50 60 30 40");
  EXPECT_EQ(v.move_max, 40);
}

TEST_F(TagDispatch, ExperiencePartsAreSortedLargestFirst)
{
  tag("xpp", "5 9 1");
  const int expected[8] = {9, 5, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(window->status_display->values.experience[i], expected[i]) << i;
}

TEST_F(TagDispatch, EnemyHealthKeepsTheNameWithoutASecondWord)
{
  const vitals_state& v = window->status_display->values;
  tag("enemyhp", "55 a big orc");
  EXPECT_EQ(v.enemy_percent, 55);
  EXPECT_STREQ(v.enemy_name.text, "a big orc");
  tag("enemyhp", "40");
  EXPECT_EQ(v.enemy_percent, 40);
  EXPECT_STREQ(v.enemy_name.text, "a big orc");
  tag("ncombat");
  EXPECT_EQ(v.enemy_percent, -1);
  EXPECT_STREQ(v.enemy_name.text, "(no enemy)");
}

TEST_F(TagDispatch, ServerConfigWordsNeverRunControlCommands)
{
  tag("config", "//disconnect");
  tag("config", "//quit");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(window->exit_countdown, 0);
}

TEST_F(TagDispatch, TextGoesToTheCurrentOutputAndBack)
{
  window->begin_socket_data();
  window->route_socket_text("one\n", 4);
  window->end_socket_data();
  EXPECT_EQ(window->main_display->new_text, 1);
  tag("divert", "nosuchpopup");
  EXPECT_NE(display().find("\nSorry, no popup window by that name has been defined.\n\n"), std::string::npos);
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
  window->route_socket_text("two\n", 4);
  tag("undivert");
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
  EXPECT_NE(display().find("two\n"), std::string::npos);
}

TEST_F(TagDispatch, ChannelDivertShowsOnTheMainDisplayWhenTheTabbedWindowIsOff)
{
  DConfig::SetChannelWindowEnable(0);
  tag("chdiv", "tells");
  EXPECT_EQ(window->diverted_to_channel, 1);
  window->route_socket_text("psst\n", 5);
  EXPECT_NE(display().find("psst\n"), std::string::npos);
  tag("chudiv");
  EXPECT_EQ(window->diverted_to_channel, 0);

  DConfig::SetChannelWindowEnable(1);
  DConfig::SetChannelWindowDupe(0);
  tag("chdiv", "tells");
  window->route_socket_text("hidden\n", 7);
  EXPECT_EQ(display().find("hidden\n"), std::string::npos);
}

// Diverted text reaches its tab and "(all)" whatever the setting, and the
// main display as well while the tabbed window is off or duplicates it;
// after "chudiv" text goes back to the main display only.
TEST_F(TagDispatch, DivertedTextReachesItsTabAndTheMainDisplayPerTheSettings)
{
  struct setting_case {
    int enable, dupe;
    bool on_main;
  };
  const setting_case cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}, {0, 1, true}};
  int n = 0;
  for (const setting_case& c : cases) {
    SCOPED_TRACE(n);
    DConfig::SetChannelWindowEnable(c.enable);
    DConfig::SetChannelWindowDupe(c.dupe);
    const std::string said = "said " + std::to_string(n) + "\n";
    const std::string after = "after " + std::to_string(n++) + "\n";
    window->begin_socket_data();
    tag("chdiv", "tells");
    window->route_socket_text(said.c_str(), static_cast<int>(said.size()));
    tag("chudiv");
    window->route_socket_text(after.c_str(), static_cast<int>(after.size()));
    window->end_socket_data();
    channel_entry* tells = window->channel_window->find_channel("tells");
    ASSERT_NE(tells, nullptr);
    EXPECT_NE(ansi_display_text(*tells->display).find(said), std::string::npos);
    EXPECT_NE(ansi_display_text(*window->channel_window->find_channel("(all)")->display).find(said),
              std::string::npos);
    EXPECT_EQ(display().find(said) != std::string::npos, c.on_main);
    EXPECT_NE(display().find(after), std::string::npos);
    EXPECT_EQ(ansi_display_text(*tells->display).find(after), std::string::npos);
  }
  window->process_input_command("//chanclear", 0, COMMAND_FROM_USER);
  EXPECT_EQ(window->channel_window->channels().size(), 0);
}

// Popup names the server defined: "divert" fills the popup only (shown at
// the "undivert"), "append" adds to it, and other names report the missing
// popup.
TEST_F(TagDispatch, DivertAndAppendReachThePopupOfThatName)
{
  tag("window_create", "who\nWho\n40 10\n\n");
  vorn_ansi_display* popup = window->popup_manager->find_display("who");
  ASSERT_NE(popup, nullptr);
  tag("divert", "who");
  EXPECT_EQ(window->current_output, popup);
  window->route_socket_text("first list\n", 11);
  tag("undivert");
  EXPECT_NE(ansi_display_text(*popup).find("first list\n"), std::string::npos);
  EXPECT_EQ(display().find("first list"), std::string::npos);
  tag("append", "who");
  window->route_socket_text("more\n", 5);
  tag("unappend");
  EXPECT_NE(ansi_display_text(*popup).find("first list\nmore\n"), std::string::npos);
  // A new divert replaces the popup's text.
  tag("divert", "who");
  window->route_socket_text("second list\n", 12);
  tag("undivert");
  EXPECT_EQ(ansi_display_text(*popup).find("first list"), std::string::npos);
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
}

// The notes a display writes of its own text name the display: the main
// display by its own name, a popup by the title the server gave it, quoted
// as server text is (a title of 255 bytes makes a name the quote cuts).
TEST_F(TagDispatch, ADisplaysNotesNameThatDisplayQuoted)
{
  const std::string title = numbered_text(255);
  struct display_case {
    const char* what;
    std::string divert;  // the popup the text goes to; none for the main display
    std::string name;
  } cases[] = {
      {"main display", "", "main display"},
      {"popup", "who", "popup window " + title + " display"},
  };
  tag("window_create", ("who\n" + title + "\n40 10\n\nnowrap\n").c_str());
  window->main_display->set_wrap(0);
  for (const display_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.divert.empty())
      tag("append", c.divert.c_str());
    vorn_ansi_display* shown = window->current_output;
    // One text line of 20 000 characters, in packets of 4000.
    const std::string piece(4000, 'x');
    for (int i = 0; i < 5; ++i)
      window->route_socket_text(piece.c_str(), int(piece.size()));
    window->route_socket_text("\n", 1);
    shown->set_byte_limit(64 * 1024);
    const std::string line = std::string(99, 'y') + "\n";
    for (int i = 0; i < 2000; ++i)
      window->route_socket_text(line.c_str(), int(line.size()));
    if (!c.divert.empty())
      tag("unappend");
    const std::string quoted = "'" + log_quoted(c.name) + "'";
    EXPECT_TRUE(logged("A text line longer than 16384 characters goes on in a new display line in " + quoted + ".\n"))
        << log.text();
    EXPECT_TRUE(logged("The scrollback of " + quoted + " reached its bound of 65536 bytes: its oldest text goes.\n"))
        << log.text();
  }
}

// A nameless window would be a menu item without a label, which the toolkit
// refuses with an assertion (a modal dialog in the client): the tag is
// refused with a log line, nothing is made, and the tags after it work.
TEST_F(TagDispatch, AWindowWithAnEmptyNameIsRefusedAndLaterTagsWork)
{
  tag("window_create", "\nNobody\n40 10\nlook\n");
  EXPECT_TRUE(logged("Error in vorn_popup_manager::create_window(), empty name.\n"));
  EXPECT_TRUE(window->popup_manager->normal_buttons().empty());
  EXPECT_TRUE(window->popup_manager->menu_only_buttons().empty());
  EXPECT_EQ(window->popup_menu_base(), 0);
  EXPECT_EQ(window->popup_manager->find_window(""), nullptr);

  tag("window_create", "who\nWho\n40 10\n\n");
  tag("window_create", "map\nMap\n20 5\n\nmenuonly\n");
  EXPECT_EQ(window->popup_menu_base(), 2) << "one item per window";
  tag("divert", "who");
  window->route_socket_text("still here\n", 11);
  tag("undivert");
  EXPECT_NE(ansi_display_text(*window->popup_manager->find_display("who")).find("still here\n"), std::string::npos);
  tag("hp", "10 20 30 40 50 60");
  EXPECT_EQ(window->status_display->values.health_max, 20);
  window->handle_connection_closed("Connection to server closed.\n");
  EXPECT_EQ(window->popup_menu_base(), 0) << "the menu is back to \"Not Connected\"";
}

// The server flashes the popup buttons, then the connection closes while
// they flash: the freed buttons leave the animation list, so the next ticks
// step none of them.
TEST_F(TagDispatch, PopupButtonsFlashingAtADisconnectAreNotSteppedAfterwards)
{
  tag("window_create", "who\nWho\n40 10\n\n");
  tag("window_create", "map\nMap\n20 5\n\n");
  const std::vector<const vorn_embedded_window*> before = vorn_embedded_window::animation_list();
  tag("config", "popup_buttons flash");
  ASSERT_EQ(window->popup_manager->normal_buttons().size(), 2u);
  EXPECT_TRUE(window->popup_manager->normal_buttons()[0]->on_animation_list());
  EXPECT_TRUE(window->popup_manager->normal_buttons()[1]->on_animation_list());
  window->handle_connection_closed("Connection to server closed.\n");
  ASSERT_EQ(before, vorn_embedded_window::animation_list());
  EXPECT_EQ(window->popup_manager->find_window("who"), nullptr);
  for (int i = 0; i < 3; ++i)
    window->tick();
  wxTheApp->ProcessIdle();
  window->tick();
}

// No popup window exists yet, so a display of the window's own stands in for
// one: text follows current_output there and back, and a close of the game
// connection sends it to the main display again.
TEST_F(TagDispatch, TextFollowsTheCurrentOutputAndACloseReturnsItToTheMainDisplay)
{
  vorn_ansi_display* popup = new vorn_ansi_display(window, wxID_ANY, "popup");
  window->current_output = popup;
  window->route_socket_text("to the popup\n", 13);
  EXPECT_NE(ansi_display_text(*popup).find("to the popup\n"), std::string::npos);
  EXPECT_EQ(display().find("to the popup"), std::string::npos);
  tag("unappend");
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
  window->route_socket_text("back home\n", 10);
  EXPECT_NE(display().find("back home\n"), std::string::npos);
  EXPECT_EQ(ansi_display_text(*popup).find("back home"), std::string::npos);

  window->current_output = popup;
  window->handle_connection_closed("Connection to server closed.\n");
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
  window->route_socket_text("after the close\n", 16);
  EXPECT_NE(display().find("after the close\n"), std::string::npos);
}

// The colour flash goes to the display that takes the server's text, and only
// while the setting allows it; "//colorflash" reaches it the same way.
TEST_F(TagDispatch, ColourFlashEventReachesTheCurrentOutputWhenEnabled)
{
  vorn_textctrl& text = window->main_display->text_control();
  DConfig::SetColorflashEnable(0);
  tag("event", "colorflash ff0000 ffff00 40");
  EXPECT_EQ(text.flash_sequence_count(), 0);
  DConfig::SetColorflashEnable(1);
  tag("event", "colorflash ff0000 ffff00 40 00ff00 40");
  EXPECT_EQ(text.flash_sequence_count(), 1);
  tag("event", "colorflash");
  EXPECT_EQ(text.flash_sequence_count(), 1);
  EXPECT_FALSE(logged("got unhandled event"));
}

// A pong is timed from the ping it answers; one that answers none shows
// nothing, and times beyond the bar's five places are held to them.
TEST_F(TagDispatch, PongAddsThePingTimeOnlyForAPingOutstanding)
{
  vorn_status_bar& bar = *window->status_bar;
  window->ping_sent_time = 0;
  tag("event", "tvpong");
  EXPECT_EQ(0, bar.pings().count());
  EXPECT_TRUE(logged("got event 'tvpong' with no ping outstanding"));

  window->ping_sent_time = vorn_gettimeofday_useconds() - 250000;
  tag("event", "tvpong");
  ASSERT_EQ(1, bar.pings().count());
  EXPECT_GE(bar.pings().mean(), 250);
  EXPECT_LT(bar.pings().mean(), 250 + 60000);
  EXPECT_EQ(0, window->ping_sent_time);
  tag("event", "tvpong");  // the same pong again
  EXPECT_EQ(1, bar.pings().count());

  window->ping_sent_time = 1;  // a ping "sent" in 1970
  tag("event", "tvpong");
  EXPECT_EQ(2, bar.pings().count());
  EXPECT_EQ(99999, window->last_ping_ms);
  window->ping_sent_time = vorn_gettimeofday_useconds() + 5000000;  // the clock went back
  tag("event", "tvpong");
  EXPECT_EQ(0, window->last_ping_ms);
}

TEST_F(TagDispatch, SkyAndIconTagsReachTheStatusBarAndACloseResetsIt)
{
  vorn_status_bar& bar = *window->status_bar;
  tag("skystate", "111 2 700 11:40 am");
  EXPECT_STREQ("11:40 am", bar.time_text());
  EXPECT_EQ(700, bar.sky_display().minute);
  tag("skystate", "111 two 800 noon");
  EXPECT_TRUE(logged("vorn_status_bar::update_sky_display() - bad value for terrain field.\n"));
  EXPECT_STREQ("11:40 am", bar.time_text());
  tag("icons", "01001");
  EXPECT_TRUE(bar.icon_lit(1));
  EXPECT_TRUE(bar.icon_lit(4));
  EXPECT_FALSE(bar.icon_lit(0));
  window->process_input_command("//icons 1", 0, COMMAND_FROM_USER);
  EXPECT_TRUE(bar.icon_lit(0));
  EXPECT_FALSE(bar.icon_lit(1));

  DConfig::SetStatusBar(1);
  tag("login", "Aria");
  EXPECT_TRUE(bar.IsShown());
  window->handle_connection_closed("closed for the test");
  EXPECT_FALSE(bar.IsShown());
  EXPECT_STREQ("", bar.time_text());
  EXPECT_FALSE(bar.icon_lit(0));
}

}  // namespace

namespace {


int count_colour(const vorn_bitmap& b, const vorn_rgb& colour)
{
  wxImage image = b.ConvertToImage();
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) == colour.red && image.GetGreen(x, y) == colour.green &&
           image.GetBlue(x, y) == colour.blue;
  return n;
}

const vorn_rgb vitals_health_fill{128, 0, 0};
const vorn_rgb vitals_enemy_fill{128, 64, 32};
const vorn_rgb group_health_fill{160, 0, 0};

}  // namespace

TEST_F(TagDispatch, VitalsStripShowsHealthAndTheEnemyUntilCombatEnds)
{
  tag("login", "Aria");
  vorn_status_display& strip = *window->status_display;
  ASSERT_TRUE(strip.IsShown());
  EXPECT_EQ(strip.GetSize().GetHeight(), 42);
  tag("hp", "150 300 50 100 30 40");
  tag("enemyhp", "50 a big orc");
  vorn_bitmap b = drawn_picture(strip);
  const vitals_layout& l = strip.current_layout();
  // Half of each bar's interior rows, less its two edge rows.
  EXPECT_EQ(count_colour(b, vitals_health_fill), (l.bar_width / 2) * (l.bar_height - 2) + 1);
  EXPECT_EQ(count_colour(b, vitals_enemy_fill), (l.bar_width / 2) * (l.bar_height - 2));
  tag("ncombat");
  b = drawn_picture(strip);
  EXPECT_EQ(count_colour(b, vitals_enemy_fill), 0);
  EXPECT_GT(count_colour(b, vitals_health_fill), 0);
  window->handle_connection_closed("closed");
  EXPECT_FALSE(strip.IsShown());
  EXPECT_EQ(strip.values.health, -1);
}

TEST_F(TagDispatch, GroupTagFillsTheGroupDisplayUntilDisconnect)
{
  tag("login", "Aria");
  vorn_group_display& group = *window->group_display;
  tag("group", "50 100 20 40 10 10 Aldric\n100 100 40 40 10 10 Bera");
  ASSERT_TRUE(group.IsShown());
  ASSERT_EQ(group.rows().size(), 2u);
  EXPECT_EQ(group.GetSize().GetHeight(), group.preferred_height());
  const vorn_bitmap b = drawn_picture(group);
  EXPECT_GT(count_colour(b, group_health_fill), 0);
  tag("group", "");
  EXPECT_FALSE(group.IsShown());
  tag("group", "1 1 1 1 1 1 Aldric");
  window->handle_connection_closed("closed");
  EXPECT_FALSE(group.IsShown());
  EXPECT_FALSE(group.has_members());
}

TEST_F(TagDispatch, StatusBarFlashWordFlashesTheVitalsDisplay)
{
  tag("login", "Aria");
  tag("config", "status_bar flash");
  EXPECT_EQ(window->status_display->flash_count, 16);
  EXPECT_TRUE(window->status_display->on_animation_list());
}

// Each kind of place that logs text from the server quotes 200 bytes of
// it and its whole length, however long the text: an unknown config word,
// a panel word's unknown action, a character name (looked up, copied and
// saved), directions, an event, a sound name, an identifier and a clicked
// address.
TEST_F(TagDispatch, LongServerTextIsQuotedShortInEveryLogLine)
{
  vorn_debug_level = 3;
  DConfig::SetSystemAudio(1);
  struct site {
    const char* what;
    // The tag whose data holds the text, between before and after; none:
    // the text is clicked as an address.
    const char* word;
    std::string before, after;
    // Each log line's text before and after its quote.
    std::vector<std::pair<std::string, std::string>> lines;
  };
  const site sites[] = {
      {"unknown config word", "config", "", "",
       {{"Warning in vorn_mw::config_cmd_process() - got unknown command '", "'.\n"}}},
      {"unknown action of a panel word", "config", "automap ", " now",
       {{"Error in vorn_mw::parse_cmd_automap(), bad command '", "'.\n"}}},
      {"character name", "login", "", "",
       {{"DConfig::get_or_load() - trying load of config '", "'.\n"},
        {"DConfig::get_or_load() - character name '", "' cannot name a file; not loaded.\n"},
        {"DConfig::create_new_config() - attaching name '", "' to current blank config.\n"}}},
      {"directions", "dirs", "", "", {{"Warning in vorn_mw::process_tagged_data(), bad dirs string '", "'.\n"}}},
      {"event", "event", "", "", {{"Warning in vorn_mw::process_tagged_data(), got unhandled event '", "'.\n"}}},
      {"sound name", "sound", "", " 50", {{"vorn_soundpack::get_sound_data() - refusing sound name '", "'.\n"}}},
      {"identifier", "uuid", "", "", {{"Refusing the server's uuid '", "': not one word of 1 to 32 characters"}}},
      {"clicked address", nullptr, "", "", {{"open_url() - '", "'.\n"}}},
  };
  std::string character;
  int first = 0;
  for (const site& s : sites) {
    SCOPED_TRACE(s.what);
    // 5000 bytes with numbers of the site's own.
    const std::string bytes = numbered_text(5000, first);
    first += 1000;
    const size_t before = log.text().size();
    std::string quoted = bytes;
    if (s.word) {
      tag(s.word, (s.before + bytes + s.after).c_str());
    } else {
      quoted = "http://" + bytes;
      window->main_display->open_url(quoted.c_str());
    }
    if (s.word && std::strcmp(s.word, "login") == 0)
      character = bytes;
    const std::string said = log.text().substr(before);
    for (const auto& line : s.lines)
      EXPECT_NE(said.find(line.first + log_quoted(quoted) + line.second), std::string::npos) << said.substr(0, 2000);
    EXPECT_EQ(said.find(bytes.substr(0, 201)), std::string::npos) << said.substr(0, 2000);
  }
  // Another character's configuration starts as a copy of the one in use:
  // the line quotes both names.
  const std::string other = numbered_text(5000, 50000);
  const size_t before = log.text().size();
  tag("login", other.c_str());
  EXPECT_NE(log.text().find("DConfig::create_new_config() - making a copy of current config '" + log_quoted(character) +
                                "' to create config '" + log_quoted(other) + "'.\n",
                            before),
            std::string::npos)
      << log.text().substr(before, 2000);
  // Neither name can name a file: saving says so of each.
  const size_t before_save = log.text().size();
  DConfig::save_system_config_file();
  for (const std::string& name : {character, other})
    EXPECT_NE(log.text().find("Not saving config for character name '" + log_quoted(name) + "': it cannot name a file.\n",
                              before_save),
              std::string::npos)
        << log.text().substr(before_save, 2000);
}

namespace {

// The sound tag and "//soundtest" reach the sound pack only while the
// system-audio setting is on; a missing sound is then reported.
TEST_F(TagDispatch, SoundTagsReachTheSoundPackOnlyWhileSystemAudioIsOn)
{
  const char* const missing = "vorn_soundpack::parse_audio_tag - no sound available for 'nowhere/boom'";
  DConfig::SetSystemAudio(0);
  tag("sound", "nowhere/boom");
  window->process_input_command("//soundtest nowhere/boom", 0, COMMAND_FROM_USER);
  EXPECT_FALSE(logged(missing));
  DConfig::SetSystemAudio(1);
  tag("sound", "nowhere/boom");
  EXPECT_TRUE(logged(missing));
  const std::string before = log.text();
  window->process_input_command("//soundtest nowhere/boom", 0, COMMAND_FROM_USER);
  EXPECT_NE(log.text().find(missing, before.size()), std::string::npos);
}

}  // namespace
