#include "bounded_forked_call.h"
#include "child_ends_with_parent.h"
#include "config_file_paths.h"
#include "config_file_size_bound.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "config_files_directory.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "links_refused.h"
#include "vorn_atomic_file_save.h"
#include "new_files_refused.h"
#include "log_capture.h"
#include "quoted_server_text.h"
#include "recording_window_link_fixture.h"
#include "server_settings.h"
#include "settings_save_notices.h"
#include "temp_dir.h"
#include "text_occurrences.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "xml10_strict_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ConfigFilesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    DConfig::reset_all_for_tests();
    stored_server_settings() = server_settings();
    forget_settings_save_notices();
    use_config_files_directory(dir.path().c_str());
  }
  void TearDown() override
  {
    DConfig::set_window_link(nullptr);
    forget_settings_save_notices();
    use_config_files_directory(nullptr);
    DConfig::reset_all_for_tests();
    stored_server_settings() = server_settings();
  }

  std::string char_file(const std::string& name) const { return dir.file("char_configs/" + name + ".cfg"); }

  // Every file under the directory, as paths relative to it.
  std::set<std::string> files() const
  {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        found.insert(entry.path().lexically_relative(dir.path()).string());
    return found;
  }

  // Forgets everything in memory, as a restart does, and reads the files.
  void restart()
  {
    DConfig::reset_all_for_tests();
    stored_server_settings() = server_settings();
    load_system_config();
  }

  temp_dir dir;
};

DConfig* named(const char* name)
{
  DConfig record;
  record.set_name(name);
  return DConfig::add(record);
}

TEST_F(ConfigFilesTest, SystemAndCharacterFilesRoundTrip)
{
  DConfig::setup_default_config("");  // an unnamed record, written nowhere
  DConfig* arlen = named("Arlen");
  arlen->set_value(cfg_input_height, 100);
  arlen->set_value(cfg_current_theme, 70);
  arlen->font_size = 12;
  popup_window_geometry g;
  g.set_name("who list");
  g.x = 10;
  g.width = 300;
  arlen->popup_window_list.push_front(g);
  DConfig* brisk = named("Brisk");
  brisk->set_value(cfg_current_layout, 0);
  DConfig::get_list().current_char_cfg = arlen;
  DConfig::set_uuid("0123456789abcdef0123456789abcdef");
  DConfig::get_list().system_audio_enable = 0;
  voting_reminders = 0;
  set_vote_menu_text(&vote_menu_entries[3].name, "Vote <here> & now");
  stored_server_settings().game_server = {"game.example", 4000};
  stored_server_settings().packet_password = "secret";

  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg", "char_configs/Brisk.cfg"}), files());
  const std::string system_text = read_file(dir.file("yorvane.cfg"));
  EXPECT_EQ(0u, system_text.find("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"));
  EXPECT_NE(std::string::npos, system_text.find("  <curr_config>Arlen</curr_config>\n"));
  EXPECT_NE(std::string::npos, system_text.find("<vote_menu3_name>Vote &lt;here&gt; &amp; now</vote_menu3_name>"));
  EXPECT_NE(std::string::npos, system_text.find("<vote_menu3_url></vote_menu3_url>"));
  EXPECT_EQ("</system_config_list>\n\n", system_text.substr(system_text.size() - 23));

  restart();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ("Arlen", DConfig::current()->name);
  EXPECT_EQ(100, DConfig::GetInputHeight());
  EXPECT_EQ(70, DConfig::GetCurrentTheme());
  EXPECT_EQ(12, DConfig::current()->font_size);
  ASSERT_EQ(1u, DConfig::current()->popup_window_list.size());
  EXPECT_STREQ("who list", DConfig::current()->popup_window_list.front().name);
  EXPECT_EQ(300, DConfig::current()->popup_window_list.front().width);
  EXPECT_STREQ("0123456789abcdef0123456789abcdef", uuid);
  EXPECT_EQ(0, DConfig::GetSystemAudio());
  EXPECT_EQ(0, voting_reminders);
  EXPECT_STREQ("Vote <here> & now", vote_menu_entries[3].name);
  ASSERT_NE(nullptr, vote_menu_entries[3].url);
  EXPECT_STREQ("", vote_menu_entries[3].url);
  EXPECT_EQ("game.example", stored_server_settings().game_server.host);
  EXPECT_EQ(4000, stored_server_settings().game_server.port);
  EXPECT_EQ("secret", stored_server_settings().packet_password);
  DConfig* brisk_again = DConfig::find_or_load("Brisk");
  ASSERT_NE(nullptr, brisk_again);
  EXPECT_EQ(0, brisk_again->value(cfg_current_layout));
  // What the client wrote it reads whole: the next save keeps no copy.
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg", "char_configs/Brisk.cfg"}), files());
}

TEST_F(ConfigFilesTest, UnnamedCurrentRecordLeavesOutCurrConfig)
{
  DConfig::setup_default_config("");
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ(std::string::npos, read_file(dir.file("yorvane.cfg")).find("curr_config"));
  EXPECT_EQ(std::set<std::string>{"yorvane.cfg"}, files());
}

TEST_F(ConfigFilesTest, MissingOrBadSystemFileGivesDefaultsAndANewUuid)
{
  load_system_config();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_FALSE(DConfig::current()->has_name());
  EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4));
  EXPECT_EQ(1, DConfig::GetSystemAudio());

  write_file(dir.file("yorvane.cfg"),
             "<system_config_list>\n<uuid>0123456789abcdef0123456789abcdef</uuid>\n</system_config_list>\n");
  restart();
  EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4));
}

// A system file the client cannot read still holds the user's server and
// settings: the first save keeps it beside the new file, and a later damaged
// file never replaces a copy kept before.
TEST_F(ConfigFilesTest, UnreadableSystemFileIsKeptBeforeTheFirstSave)
{
  const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  const std::string junk("\x00\x01\x02\xff\xfe<\x03\x04>>\x05<</\x80garbage\x7f\x00\x10", 22);
  struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"bad header", "<?xml?>\n<system_config_list>\n<game_server>far.example:4000</game_server>\n"
                     "</system_config_list>\n"},
      {"binary junk", header + junk + junk},
      {"junk inside the list", header + "<system_config_list>\n<game_server>far.example:4000</game_server>\n" + junk +
                                   "<ca_file>/home/me/ca.pem</ca_file>\n</system_config_list>\n"},
      {"no list", header + "<other>1</other>\n"},
  };
  const std::string path = dir.file("yorvane.cfg");
  std::vector<std::string> kept_names = {"yorvane.cfg.bad"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_file(path, c.content));
    restart();
    ASSERT_EQ(1, DConfig::save_system_config_file());
    // This case's file is kept under the next free name; the earlier ones stay.
    for (size_t i = 0; i < kept_names.size(); ++i) {
      ASSERT_TRUE(fs::exists(dir.file(kept_names[i]))) << kept_names[i];
      if (i + 1 == kept_names.size()) {
        EXPECT_EQ(c.content, read_file(dir.file(kept_names[i])));
      }
    }
    EXPECT_NE(std::string::npos, read_file(path).find("<system_config_list>"));
    // Only the first save keeps a copy.
    ASSERT_EQ(1, DConfig::save_system_config_file());
    kept_names.push_back("yorvane.cfg.bad" + std::to_string(kept_names.size() + 1));
    EXPECT_FALSE(fs::exists(dir.file(kept_names.back())));
  }
  // A file that reads well is saved over without a copy.
  restart();
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_FALSE(fs::exists(dir.file(kept_names.back())));
}

TEST_F(ConfigFilesTest, UnreadableCharacterFileIsKeptBeforeTheFirstSave)
{
  fs::create_directory(dir.file("char_configs"));
  struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"another name", "<single_config>\n<name>arlen</name>\n<input_height>60</input_height>\n</single_config>\n"},
      {"no name", "<single_config>\n<input_height>60</input_height>\n</single_config>\n"},
      {"binary junk", std::string("\x01\x02<\xff\xfe>\x00<<</junk", 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DConfig::reset_all_for_tests();
    fs::remove(char_file("Arlen") + ".bad");
    ASSERT_TRUE(write_file(char_file("Arlen"), c.content));
    ASSERT_EQ(nullptr, DConfig::get_or_load("Arlen"));
    named("Arlen");  // as a login does when no record could be read
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_EQ(c.content, read_file(char_file("Arlen") + ".bad"));
    EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("<name>Arlen</name>"));
  }
}

// Values are clamped on reading, the sound switch like every other switch.
TEST_F(ConfigFilesTest, SoundSwitchFromTheFileKeepsOnlyItsLowBit)
{
  struct {
    const char* text;
    int value;
  } cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"3", 1}, {"-1", 1}, {"100000000000000000000000", 1}};
  for (const auto& c : cases) {
    write_file(dir.file("yorvane.cfg"), std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                     "<system_config_list>\n<system_audio_enable>") +
                                            c.text + "</system_audio_enable>\n</system_config_list>\n");
    restart();
    EXPECT_EQ(c.value, DConfig::GetSystemAudio()) << c.text;
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos,
              read_file(dir.file("yorvane.cfg")).find("<system_audio_enable>" + std::to_string(c.value) + "<"))
        << c.text;
  }
}

// The files of older versions are removed at start; what else stands at
// their names (a link, a FIFO, a folder) no version made, and stays, what a
// link leads to untouched.
TEST_F(ConfigFilesTest, StartUpRemovesTheFilesOfOlderVersions)
{
  write_file(dir.file("sound_version.cfg"), "x");
  write_file(dir.file("bootname.txt"), "x");
  load_system_config();
  EXPECT_TRUE(files().empty());

  temp_dir outside;
  const std::string target = outside.file("mine");
  const struct {
    const char* name;
    std::function<void(const std::string&)> plant;
    fs::file_type kept;
  } cases[] = {
      {"a link", [&](const std::string& at) { ASSERT_EQ(0, symlink(target.c_str(), at.c_str())); },
       fs::file_type::symlink},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(0, mkfifo(at.c_str(), 0600)); }, fs::file_type::fifo},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }, fs::file_type::directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_file(target, "mine"));
    for (const char* older : {"sound_version.cfg", "bootname.txt"})
      c.plant(dir.file(older));
    restart();
    for (const char* older : {"sound_version.cfg", "bootname.txt"}) {
      EXPECT_EQ(c.kept, fs::symlink_status(dir.file(older)).type()) << older;
      fs::remove(dir.file(older));
    }
    EXPECT_EQ("mine", read_file(target));
  }
}

// A hand-edited identifier is sent as one word of the identification line,
// of the 32 characters the file stores: anything but bytes 33 to 126, or a
// longer word, is refused, logged quoted, and replaced by a new default that
// the next save writes; never cut.
TEST_F(ConfigFilesTest, UuidFromTheFileOfAnythingButOneVisibleWordIsReplacedByADefault)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  struct {
    const char* name;
    std::string stored;  // as written in the file
    std::string read;    // the text it stands for
  } cases[] = {
      {"line feed and a command", "ABCD&#10;say hello-from-the-file&#10;", "ABCD\nsay hello-from-the-file\n"},
      {"carriage return", "ABCD&#13;say hello", "ABCD\rsay hello"},
      {"blank", "ABCD EFGH", "ABCD EFGH"},
      {"tab", "ABCD&#9;EFGH", "ABCD\tEFGH"},
      {"Latin-1 character", "caf&#233;", "caf\xe9"},
      {"33 characters", std::string(33, 'b'), std::string(33, 'b')},
      {"40 characters", std::string(40, 'b'), std::string(40, 'b')},
  };
  const std::string path = dir.file("yorvane.cfg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_file(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n<uuid>" +
                                     c.stored + "</uuid>\n</system_config_list>\n"));
    const size_t logged_before = log.text().size();
    restart();
    ASSERT_EQ(32u, std::strlen(uuid));
    EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4)) << uuid;
    const std::string said = log.text().substr(logged_before);
    EXPECT_NE(std::string::npos, said.find("Ignoring configured uuid '" +
                                           std::string(vorn_log_quote(c.read.c_str()).text()) +
                                           "': not one word of 1 to 32 characters from 33 to 126; using new "
                                           "default '" +
                                           uuid + "'.\n"))
        << said;
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos, read_file(path).find("<uuid>" + std::string(uuid) + "</uuid>"));
  }
  // The outermost bytes of the range make a word, of up to 32 characters.
  for (const std::string& word : {std::string("!ABCD~"), std::string(32, 'b')}) {
    ASSERT_TRUE(write_file(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n<uuid>" +
                                     word + "</uuid>\n</system_config_list>\n"));
    restart();
    EXPECT_EQ(word, uuid);
  }
}

// A server's uuid at its 32-character edge, holding the bytes the file
// writes as references, is saved when it arrives and read back the same.
TEST_F(ConfigFilesTest, ServersUuidAtItsEdgeWithEscapedBytesReadsBackTheSame)
{
  const std::string word = "<&>\"'" + std::string(25, 'u') + "&;";
  ASSERT_EQ(32u, word.size());
  DConfig::set_uuid(word.c_str());
  ASSERT_EQ(word, uuid);
  EXPECT_NE(std::string::npos, read_file(dir.file("yorvane.cfg")).find("<uuid>&lt;&amp;&gt;")) << "escaped";
  restart();
  EXPECT_EQ(word, uuid);
}

// However the file's uuid is taken or refused, its control bytes and line
// feed never reach the log raw (the verbose level shows the loaded uuid).
TEST_F(ConfigFilesTest, UuidWithControlBytesNeverReachesTheLogRaw)
{
  write_file(dir.file("yorvane.cfg"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n<uuid>"
                                      "&#27;[2J&#10;forged line&#9;0123456789abcdef</uuid>\n</system_config_list>\n");
  log_capture log;
  load_system_config();
  const std::string said = log.text();
  EXPECT_EQ(std::string::npos, said.find('\x1b')) << said;
  EXPECT_EQ(std::string::npos, said.find('\t')) << said;
  EXPECT_EQ(std::string::npos, said.find("\nforged line")) << said;
}

TEST_F(ConfigFilesTest, NestedRecordOfTheOlderLayoutMovesToItsOwnFile)
{
  write_file(dir.file("yorvane.cfg"),
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
             "<curr_config>Arlen</curr_config>\n"
             "<single_config>\n<name>Arlen</name>\n<input_height>99</input_height>\n</single_config>\n"
             "<bootloader_version>3</bootloader_version>\n</system_config_list>\n");
  load_system_config();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ("Arlen", DConfig::current()->name);
  EXPECT_EQ(99, DConfig::GetInputHeight());
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ(std::string::npos, read_file(dir.file("yorvane.cfg")).find("single_config"));
  EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("<input_height>99</input_height>"));
}

// A nested record of a name that no file may take is used for the run,
// but no save can move it: the system file that holds it is kept first.
TEST_F(ConfigFilesTest, NestedRecordOfANameNoFileTakesIsKeptInTheSystemFileCopy)
{
  const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                           "<curr_config>Old Timer</curr_config>\n"
                           "<single_config>\n<name>Old Timer</name>\n<input_height>99</input_height>\n"
                           "</single_config>\n</system_config_list>\n";
  write_file(dir.file("yorvane.cfg"), text);
  load_system_config();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ("Old Timer", DConfig::current()->name);
  EXPECT_EQ(99, DConfig::GetInputHeight());
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "yorvane.cfg.bad"}), files());
  EXPECT_EQ(text, read_file(dir.file("yorvane.cfg.bad")));
}

TEST_F(ConfigFilesTest, OlderPerCharacterFileWinsAndIsMigrated)
{
  fs::create_directory(dir.file("char_configs"));
  const std::string newer = "<single_config>\n<name>Arlen</name>\n<input_height>50</input_height>\n</single_config>\n";
  write_file(char_file("Arlen"), newer);
  write_file(dir.file("Arlen.cfg"), "<single_config>\n<name>Arlen</name>\n<input_height>60</input_height>\n</single_config>\n");
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(60, record->value(cfg_input_height));
  EXPECT_FALSE(fs::exists(dir.file("Arlen.cfg")));
  EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("<input_height>60</input_height>"));
  // The file the older one replaced was never read: it is kept.
  EXPECT_EQ(newer, read_file(char_file("Arlen") + ".bad"));
}

TEST_F(ConfigFilesTest, RecordWithAnotherNameOrNoNameIsRefused)
{
  fs::create_directory(dir.file("char_configs"));
  write_file(char_file("Arlen"), "<single_config>\n<name>arlen</name>\n</single_config>\n");
  EXPECT_EQ(nullptr, DConfig::get_or_load("Arlen"));
  write_file(char_file("Brisk"), "<single_config>\n<input_height>60</input_height>\n</single_config>\n");
  EXPECT_EQ(nullptr, DConfig::get_or_load("Brisk"));
  EXPECT_TRUE(DConfig::get_list().configs.empty());
  EXPECT_EQ(nullptr, DConfig::get_or_load("Cato"));  // no file at all
}

// A settings file's text in a log line is quoted: 200 bytes of it and its
// whole length.
TEST_F(ConfigFilesTest, FileTextInLogLinesIsQuoted)
{
  fs::create_directory(dir.file("char_configs"));
  const std::string text = numbered_text(900);
  const std::string face = numbered_text(5000, 1000);
  const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  struct row {
    const char* what;
    bool character;  // the file is Arlen's, else the system file
    std::string contents;
    std::string line;
  };
  const row rows[] = {
      {"unknown tag", false, head + "<t" + text + ">x</t" + text + ">\n",
       "DConfig::load_system_config_file() got unknown tag '" + log_quoted("t" + text) + "'\n"},
      {"host", false, head + "<system_config_list>\n<web_host>" + text + ":+80</web_host>\n</system_config_list>\n",
       "Ignoring configured web_host '" + log_quoted(text + ":+80") + "': expected host:port.\n"},
      {"another name", true, "<single_config>\n<name>" + text + "</name>\n</single_config>\n",
       "got bad name '" + log_quoted(text) + "' for loaded config 'Arlen'.\n"},
      {"font face", true,
       "<single_config>\n<name>Arlen</name>\n<font_size>10</font_size>\n<font>" + face + "</font>\n</single_config>\n",
       "DConfig::load_xml_single_system_config() - Font size 10, '" + log_quoted(face) + "'.\n"},
      {"button font face", true,
       "<single_config>\n<name>Arlen</name>\n<button_font_size>10</button_font_size>\n<button_font>" + face +
           "</button_font>\n</single_config>\n",
       "Button font size 10, '" + log_quoted(face) + "'.\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(write_file(r.character ? char_file("Arlen") : dir.file("yorvane.cfg"), r.contents));
    log_capture log;
    if (r.character)
      DConfig::get_or_load("Arlen");
    else
      restart();
    EXPECT_TRUE(log.contains(r.line)) << log.text().substr(0, 3000);
    EXPECT_FALSE(log.contains(text.substr(0, 201)));
    EXPECT_FALSE(log.contains(face.substr(0, 201)));
    DConfig::reset_all_for_tests();
  }
}

// Bytes a terminal acts on, written as character references or raw in a
// settings file, reach the log only escaped: a value refused for its length
// and a font face refused for its raw TAB and Latin-1 byte.
TEST_F(ConfigFilesTest, FileBytesOutsidePrintableAsciiReachTheLogEscaped)
{
  fs::create_directory(dir.file("char_configs"));
  const std::string tail(99, 'm');
  const std::string face = "Sans\t\xe9";
  ASSERT_TRUE(write_file(char_file("Arlen"),
                         "<single_config>\n<name>Arlen</name>\n<font>" + face +
                             "</font>\n<popup_window_list>\n<single_popup_window><name>&#27;[2J&#10;forged line" +
                             tail + "</name><x>5</x></single_popup_window>\n</popup_window_list>\n</single_config>\n"));
  log_capture log;
  DConfig::get_or_load("Arlen");
  const std::string said = log.text();
  EXPECT_NE(said.find("Ignoring configured name '" + log_quoted("\x1b[2J\nforged line" + tail) +
                      "': longer than 99 characters.\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Ignoring configured font '" + log_quoted(face) + "': "), std::string::npos) << said;
  EXPECT_EQ(said.find("\x1b"), std::string::npos);
  EXPECT_EQ(said.find("\nforged line"), std::string::npos);
  EXPECT_EQ(said.find(face), std::string::npos);
}

TEST_F(ConfigFilesTest, OlderKeysAndAnyCaseAreRead)
{
  struct older_case {
    const char* element;
    dconfig_setting setting;
    int expected;
  };
  const older_case cases[] = {
      {"<use_new_layout>5</use_new_layout>", cfg_current_layout, 1},
      {"<use_new_layout>0</use_new_layout>", cfg_current_layout, 0},
      {"<zmud_color_display>1</zmud_color_display>", cfg_font_colors_setting, 2},
      {"<gmud_color_display>1</gmud_color_display>", cfg_font_colors_setting, 3},
      {"<bright_color_display>1</bright_color_display>", cfg_font_colors_setting, 1},
      {"<bright_color_display>0</bright_color_display>", cfg_font_colors_setting, 0},
      {"<LOCAL_ECHO>0</LOCAL_ECHO>", cfg_local_echo, 0},
      {"<input_height>23</input_height>", cfg_input_height, 48},
      {"<input_height>many</input_height>", cfg_input_height, 48},
      {"<unknown><deep>1</deep></unknown><input_height>30</input_height>", cfg_input_height, 30},
  };
  fs::create_directory(dir.file("char_configs"));
  for (const older_case& c : cases) {
    DConfig::reset_all_for_tests();
    write_file(char_file("Arlen"), std::string("<single_config>\n<name>Arlen</name>\n") + c.element +
                                       "\n</single_config>\n");
    DConfig* record = DConfig::get_or_load("Arlen");
    ASSERT_NE(nullptr, record) << c.element;
    EXPECT_EQ(c.expected, record->value(c.setting)) << c.element;
  }
}

TEST_F(ConfigFilesTest, UnreadableValueDoesNotCostTheSettingsAfterIt)
{
  fs::create_directory(dir.file("char_configs"));
  write_file(char_file("Arlen"), std::string("<single_config>\n<name>Arlen</name>\n<font>bad\x01"
                                             "face</font>\n<input_height>77</input_height>\n</single_config>\n"));
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(77, record->value(cfg_input_height));
}

// Reading puts each record at the front and storing the record in the list
// copies it, which reverses once more: the file's order survives a round trip.
TEST_F(ConfigFilesTest, PopupRecordsKeepTheirFileOrderAcrossLoadAndSave)
{
  fs::create_directory(dir.file("char_configs"));
  write_file(char_file("Arlen"),
             "<single_config>\n<name>Arlen</name>\n<popup_window_list>\n"
             "<single_popup_window><name>first</name><x>1</x><y>2</y><width>3</width><height>4</height>"
             "<rows>9</rows></single_popup_window>\n"
             "<single_popup_window><name>second</name></single_popup_window>\n"
             "</popup_window_list>\n</single_config>\n");
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(2u, record->popup_window_list.size());
  const popup_window_geometry& first = record->popup_window_list.front();
  EXPECT_STREQ("first", first.name);
  EXPECT_EQ(1, first.x);
  EXPECT_EQ(2, first.y);
  EXPECT_EQ(3, first.width);
  EXPECT_EQ(4, first.height);
  EXPECT_EQ(0, first.rows);
  EXPECT_STREQ("second", record->popup_window_list.back().name);
  EXPECT_EQ(48, record->popup_window_list.back().x);

  ASSERT_EQ(1, record->save_char_config_file());
  const std::string text = read_file(char_file("Arlen"));
  EXPECT_LT(text.find("<name>first</name>"), text.find("<name>second</name>"));
}

// The number of popup records has a bound, whether they come from a file or
// from the server's window names; a new name pushes out the oldest record.
TEST_F(ConfigFilesTest, PopupRecordsAreBoundedFromFilesAndFromNewNames)
{
  fs::create_directory(dir.file("char_configs"));
  std::string text = "<single_config>\n<name>Arlen</name>\n<popup_window_list>\n";
  for (int i = 0; i < 3 * popup_window_geometry::RECORD_LIMIT; ++i)
    text += "<single_popup_window><name>p" + std::to_string(i) + "</name></single_popup_window>\n";
  text += "</popup_window_list>\n</single_config>\n";
  write_file(char_file("Arlen"), text);
  DConfig::select_for_player("Arlen");
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ(DConfig::current()->popup_window_list.size(), size_t(popup_window_geometry::RECORD_LIMIT));
  // The file held more places than the client keeps: it is kept whole
  // before the first save.
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ(text, read_file(char_file("Arlen") + ".bad"));

  popup_window_geometry g;
  g.set_name("newest");
  g.width = 77;
  DConfig::SetPopupWindowGeometry(g);
  EXPECT_EQ(DConfig::current()->popup_window_list.size(), size_t(popup_window_geometry::RECORD_LIMIT));
  popup_window_geometry back;
  DConfig::GetPopupWindowGeometry(&back, "newest");
  EXPECT_EQ(back.width, 77);
}

// A font value the client cannot draw is told once for the record that
// holds it: the start applies the last character's fonts and each login
// applies them again, and the player reads one line for each value.
TEST_F(ConfigFilesTest, FontValueNotDrawnIsToldOnceThroughStartAndLogins)
{
  create_glyph_fonts(8);
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  write_file(dir.file("yorvane.cfg"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                      "<curr_config>Arlen</curr_config>\n</system_config_list>\n");
  write_file(char_file("Arlen"), "<single_config>\n<name>Arlen</name>\n<font>NoSuchFaceXyz 10</font>\n"
                                 "<button_font>12</button_font>\n</single_config>\n");
  load_system_config();
  DConfig::select_for_player("Arlen");
  DConfig::select_for_player("Arlen");
  const auto count = [&log](const std::string& what) {
    const std::string said = log.text();
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(1u, count("of the configured font 'NoSuchFaceXyz 10' is not on this machine")) << log.text();
  EXPECT_EQ(1u, count("The configured button_font '12' names no face")) << log.text();

  // Another value in the same record is told in its turn.
  DConfig::current()->font = "OtherMissingFaceXyz 9";
  DConfig::select_for_player("Arlen");
  EXPECT_EQ(1u, count("of the configured font 'OtherMissingFaceXyz 9' is not on this machine")) << log.text();
}

TEST_F(ConfigFilesTest, HostileCharacterNamesWriteNothingOutsideCharConfigs)
{
  DConfig::setup_default_config("");
  const std::string long_name(500, 'n');
  const char* names[] = {"../x", "a/b", ".hidden", long_name.c_str(), "", "Arlen"};
  for (const char* name : names)
    DConfig::select_for_player(name);
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files());
  EXPECT_FALSE(fs::exists(dir.file("../x.cfg")));
  // The records stay usable in memory for this run.
  EXPECT_NE(nullptr, DConfig::find("../x"));
  EXPECT_EQ(nullptr, DConfig::get_or_load("../yorvane"));
}

// A character name whose file, at either place, would be one of the
// client's own files ("yorvane" makes the older place "yorvane.cfg"; a hard
// link or a link there to one of them) gets no file: a login of that name,
// a save, and a start with it as curr_config read, keep aside, remove and
// write nothing at either place, so the settings survive a client killed
// before its next save. The character's settings last for the session, and
// the log says so once.
TEST_F(ConfigFilesTest, ACharacterNameNeverTakesOneOfTheClientsOwnFiles)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  const std::string system = dir.file("yorvane.cfg");
  const std::string manifest = dir.file("soundpack/update_manifest.lst");
  const struct {
    const char* name;
    std::function<void()> plant;  // at place, beside the files every case has
    std::string place;             // the place the log names
    const char* kind;
  } cases[] = {
      {"yorvane", nullptr, dir.file("yorvane.cfg"), "one of the client's own settings files"},
      {"sound_version", nullptr, dir.file("sound_version.cfg"), "one of the client's own settings files"},
      {"YORVANE", [&] { ASSERT_EQ(0, link(system.c_str(), dir.file("YORVANE.cfg").c_str())); },
       dir.file("YORVANE.cfg"), "one of the client's own settings files"},
      {"Linked", [&] { ASSERT_EQ(0, symlink(system.c_str(), dir.file("Linked.cfg").c_str())); },
       dir.file("Linked.cfg"), "one of the client's own settings files"},
      {"Listed", [&] { ASSERT_EQ(0, link(manifest.c_str(), char_file("Listed").c_str())); }, char_file("Listed"),
       "one of the sound pack's lists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    fs::create_directories(dir.file("char_configs"));
    fs::create_directories(dir.file("soundpack"));
    ASSERT_TRUE(write_file(manifest, "sounds/a.ogg 1 2\n"));
    ASSERT_TRUE(write_file(system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                   "<uuid>0123456789abcdef0123456789abcdef</uuid>\n"
                                   "<system_audio_enable>0</system_audio_enable>\n</system_config_list>\n"));
    if (c.plant)
      c.plant();
    std::set<std::string> planted = files();
    const std::string system_text = read_file(system);
    const std::string line = "The settings of the character '" + std::string(c.name) +
                             "' are kept for this session only: its file '" + c.place + "' would be " + c.kind +
                             ".\n";
    const size_t logged_before = log.text().size();

    // The login, and the client killed before it saves.
    restart();
    DConfig::select_for_player(c.name);
    DConfig::current()->set_value(cfg_input_height, 99);
    DConfig::select_for_player(c.name);
    EXPECT_EQ(planted, files());
    EXPECT_EQ(system_text, read_file(system));
    EXPECT_EQ(99, DConfig::GetInputHeight()) << "the session keeps them";

    // A save writes the system file with the name as curr_config, and no
    // file of the character's; a start with that curr_config takes the
    // defaults and still reads the system file whole.
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos,
              read_file(system).find("<curr_config>" + std::string(c.name) + "</curr_config>"));
    // The save made "yorvane.cfg" a new file: a hard link to it is its
    // other name again, as on a file system that ignores case.
    if (c.plant) {
      fs::remove(c.place);
      c.plant();
    }
    restart();
    EXPECT_STREQ("0123456789abcdef0123456789abcdef", uuid);
    EXPECT_EQ(0, DConfig::GetSystemAudio());
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_EQ(planted, files()) << "nothing kept aside, removed or added";
    EXPECT_EQ("sounds/a.ogg 1 2\n", read_file(manifest));
    EXPECT_EQ(2, occurrences(log.text().substr(logged_before), line))
        << "once in each run\n" << log.text().substr(logged_before);
  }
}

// A record of such a name nested in "yorvane.cfg" by the older layout is
// used for the run, as one of a name that no file can hold is.
TEST_F(ConfigFilesTest, NestedRecordOfANameTakingTheSystemFileIsUsedForTheRun)
{
  const std::string system = dir.file("yorvane.cfg");
  ASSERT_TRUE(write_file(system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                 "<curr_config>yorvane</curr_config>\n<single_config>\n<name>yorvane</name>\n"
                                 "<input_height>77</input_height>\n</single_config>\n</system_config_list>\n"));
  fs::create_directory(dir.file("char_configs"));
  restart();
  ASSERT_NE(nullptr, DConfig::find("yorvane"));
  EXPECT_EQ(77, DConfig::find("yorvane")->value(cfg_input_height));
  EXPECT_TRUE(fs::exists(system));
  EXPECT_FALSE(DConfig::find("yorvane")->kept_in_system_file);
}

// The temporaries that saves of an earlier run left (a crash, a KILL or
// Ctrl-\\ part-way through a save) are removed at start, and logged: only
// names of the form the client makes, only regular files, never through a
// link. One that another client sharing the folder is writing at this
// moment is left to it, and its save goes on.
TEST_F(ConfigFilesTest, StartRemovesTheTemporariesOfSavesAnEarlierRunLeft)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  temp_dir outside;
  const std::string target = outside.file("mine.cfg");
  ASSERT_TRUE(write_file(target, "mine"));
  fs::create_directory(dir.file("char_configs"));
  const std::vector<std::string> left = {"yorvane.cfg.tmp.Ab3xY9", "char_configs/Arlen.cfg.tmp.q1W2e3",
                                         "char_configs/a-b_9.cfg.tmp.ZZZZZZ"};
  const std::vector<std::string> not_of_the_form = {
      "yorvane.cfg.tmp.Ab3xY",         "yorvane.cfg.tmp.Ab3xY9x",  "yorvane.cfg.tmp.Ab-xY9", "yorvane.cfg.tmp.",
      "yorvane.cfg.tmpAb3xY9",         "notes.txt.tmp.Ab3xY9",     "Arlen.cfg.tmp.Ab3xY9",   "yorvane.cfg.bad",
      "char_configs/my notes.cfg.tmp.Ab3xY9", "char_configs/Arlen.txt.tmp.Ab3xY9", "char_configs/Arlen.cfg"};
  for (const std::string& name : left)
    ASSERT_TRUE(write_file(dir.file(name), "<single_config>"));
  for (const std::string& name : not_of_the_form)
    ASSERT_TRUE(write_file(dir.file(name), "kept"));
  ASSERT_EQ(0, symlink(target.c_str(), dir.file("yorvane.cfg.tmp.LnK123").c_str()));
  ASSERT_EQ(0, symlink(target.c_str(), dir.file("char_configs/Arlen.cfg.tmp.LnK123").c_str()));
  fs::create_directory(dir.file("char_configs/Brisk.cfg.tmp.D1r2c3"));
  // Another client's save, under way: its temporary is the one new name.
  const std::set<std::string> before = files();
  atomic_file_save live(dir.file("yorvane.cfg"));
  ASSERT_TRUE(live.opened());
  std::string live_name;
  for (const std::string& name : files())
    if (!before.count(name))
      live_name = name;
  ASSERT_FALSE(live_name.empty());

  const size_t logged_before = log.text().size();
  restart();
  const std::string said = log.text().substr(logged_before);
  for (const std::string& name : left) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(name)))) << name;
    EXPECT_EQ(1, occurrences(said, "Removed '" + dir.file(name) +
                                       "', left by a save that an earlier run of the client did not finish.\n"))
        << said;
  }
  for (const std::string& name : not_of_the_form)
    EXPECT_EQ("kept", read_file(dir.file(name))) << name;
  EXPECT_TRUE(fs::is_symlink(dir.file("yorvane.cfg.tmp.LnK123")));
  EXPECT_TRUE(fs::is_symlink(dir.file("char_configs/Arlen.cfg.tmp.LnK123")));
  EXPECT_EQ("mine", read_file(target));
  EXPECT_TRUE(fs::is_directory(dir.file("char_configs/Brisk.cfg.tmp.D1r2c3")));
  EXPECT_TRUE(fs::exists(dir.file(live_name))) << "removed under a live save";
  std::fputs("theirs", live.stream());
  EXPECT_TRUE(live.commit()) << live.failure_text();
  EXPECT_EQ("theirs", read_file(dir.file("yorvane.cfg")));
  EXPECT_EQ(3, occurrences(said, "Removed '")) << said;
}

// Settings kept elsewhere and linked in: the configuration directory is a
// link, and the saves of "yorvane.cfg" write through it, so their leftovers
// are removed there too. A "char_configs" that is a link takes no save, and
// what stands in the folder it names is left.
TEST_F(ConfigFilesTest, StartRemovesTheTemporariesInALinkedConfigurationDirectory)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  temp_dir kept, elsewhere;
  const std::string linked = dir.file("linked");
  ASSERT_EQ(0, symlink(kept.path().c_str(), linked.c_str()));
  use_config_files_directory(linked.c_str());
  fs::create_directory(kept.file("char_configs"));
  ASSERT_TRUE(write_file(kept.file("yorvane.cfg.tmp.Ab3xY9"), "<system_config_list>"));
  ASSERT_TRUE(write_file(kept.file("char_configs/Arlen.cfg.tmp.q1W2e3"), "<single_config>"));
  ASSERT_TRUE(write_file(elsewhere.file("Brisk.cfg.tmp.Zz9Yy8"), "theirs"));
  ASSERT_EQ(0, symlink(elsewhere.path().c_str(), dir.file("char_configs").c_str()));

  restart();
  EXPECT_FALSE(fs::exists(kept.file("yorvane.cfg.tmp.Ab3xY9")));
  EXPECT_FALSE(fs::exists(kept.file("char_configs/Arlen.cfg.tmp.q1W2e3")));
  for (const std::string& name : {linked + "/yorvane.cfg.tmp.Ab3xY9", linked + "/char_configs/Arlen.cfg.tmp.q1W2e3"})
    EXPECT_EQ(1, occurrences(log.text(), "Removed '" + name +
                                             "', left by a save that an earlier run of the client did not finish.\n"))
        << log.text();

  // The characters' folder a link: its temporaries are no save's.
  use_config_files_directory(dir.path().c_str());
  restart();
  EXPECT_EQ("theirs", read_file(elsewhere.file("Brisk.cfg.tmp.Zz9Yy8")));
}

// A FIFO at a temporary's name is no save's leftover: the start neither
// waits on it nor removes it.
TEST_F(ConfigFilesTest, StartNeitherWaitsOnNorRemovesAFifoAtATemporarysName)
{
  fs::create_directory(dir.file("char_configs"));
  const std::vector<std::string> fifos = {dir.file("yorvane.cfg.tmp.F1f0F1"),
                                          dir.file("char_configs/Arlen.cfg.tmp.F1f0F1")};
  for (const std::string& fifo : fifos)
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  EXPECT_EQ(0, exit_code_of_bounded_forked_call([&] {
              restart();
              return 0;
            }))
      << "-1: waited on a FIFO";
  for (const std::string& fifo : fifos) {
    struct stat st;
    ASSERT_EQ(0, lstat(fifo.c_str(), &st)) << fifo;
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo;
  }
}

TEST_F(ConfigFilesTest, FailedWriteLeavesTheOldFileIntact)
{
  DConfig* arlen = named("Arlen");
  DConfig::get_list().current_char_cfg = arlen;
  ASSERT_EQ(1, DConfig::save_system_config_file());
  const std::string old_system = read_file(dir.file("yorvane.cfg"));
  const std::string old_char = read_file(char_file("Arlen"));
  popup_window_geometry g;
  for (int i = 0; i < 200; ++i) {
    g.set_name(("popup window number " + std::to_string(i)).c_str());
    arlen->popup_window_list.push_front(g);
  }
  // A child whose files may not grow past 200 bytes: every write beyond
  // fails as on a full disk.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (DConfig::save_system_config_file() != 0)
      _exit(1);
    // Each file not saved is told with the system's reason.
    _exit(take_settings_save_notices() == "Your settings could not be saved to '" + char_file("Arlen") +
                                              "': File too large.\nYour settings could not be saved to '" +
                                              dir.file("yorvane.cfg") + "': File too large.\n"
              ? 0
              : 2);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the save reported success; 2: the notices do not say why";
  EXPECT_EQ(old_system, read_file(dir.file("yorvane.cfg")));
  EXPECT_EQ(old_char, read_file(char_file("Arlen")));
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files());
}

TEST_F(ConfigFilesTest, UnwritableCharacterDirectoryStillSavesTheSystemFile)
{
  write_file(dir.file("char_configs"), "not a directory");
  DConfig::get_list().current_char_cfg = named("Arlen");
  EXPECT_EQ(0, DConfig::current()->save_char_config_file());
  // The system file is saved; the character's file was not, and the save
  // does not report success.
  EXPECT_EQ(0, DConfig::save_system_config_file());
  EXPECT_NE(std::string::npos, read_file(dir.file("yorvane.cfg")).find("<curr_config>Arlen</curr_config>"));
}

// The settings folder takes no new file (a full disk, no inode free, a
// folder read-only to the client) while "char_configs" does: every
// character's file is saved all the same, and only "yorvane.cfg" is told,
// by name and why. The system file stays as it was, an older layout's
// record nested in it too; its own file, saved now, wins at the next start.
TEST_F(ConfigFilesTest, EachFileThatCanBeSavedIsSavedWhenTheFolderTakesNoNewFile)
{
  const std::string system = dir.file("yorvane.cfg");
  for (const int error : {EACCES, EROFS, ENOSPC, EDQUOT}) {
    SCOPED_TRACE(std::strerror(error));
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    forget_settings_save_notices();
    ASSERT_TRUE(write_file(system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                   "<curr_config>Arlen</curr_config>\n<single_config>\n<name>Tester</name>\n"
                                   "<input_height>77</input_height>\n</single_config>\n</system_config_list>\n"));
    fs::create_directory(dir.file("char_configs"));
    restart();
    DConfig* arlen = DConfig::find_or_load("Arlen");
    DConfig* tester = DConfig::find_or_load("Tester");
    ASSERT_NE(nullptr, tester);
    ASSERT_EQ(77, tester->value(cfg_input_height));
    if (!arlen)
      arlen = named("Arlen");
    DConfig::get_list().current_char_cfg = arlen;
    arlen->set_value(cfg_input_height, 123);
    tester->set_value(cfg_input_height, 88);
    const std::string system_before = read_file(system);
    {
      const new_files_refused refusal(dir.path(), error);
      EXPECT_EQ(0, DConfig::save_system_config_file());
    }
    EXPECT_EQ("Your settings could not be saved to '" + system + "': " + std::strerror(error) + ".\n",
              take_settings_save_notices());
    EXPECT_EQ(system_before, read_file(system));
    EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("<input_height>123</input_height>"));
    EXPECT_NE(std::string::npos, read_file(char_file("Tester")).find("<input_height>88</input_height>"));
    EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg", "char_configs/Tester.cfg"}), files());
    restart();
    ASSERT_NE(nullptr, DConfig::find_or_load("Tester"));
    EXPECT_EQ(88, DConfig::find_or_load("Tester")->value(cfg_input_height));
    EXPECT_EQ(123, DConfig::GetInputHeight());
  }
}

// One save covers "yorvane.cfg" and every character's file: whichever one
// of them fails (a folder standing at its name), each of the others is
// saved all the same, and only the one that failed is told, by name.
TEST_F(ConfigFilesTest, EachOtherFileIsSavedWhenOneOfThemFails)
{
  const std::string system = dir.file("yorvane.cfg");
  const struct {
    std::string path;
    std::string saved;  // what the save writes there
  } files_saved[] = {
      {system, "<curr_config>Cato</curr_config>"},
      {char_file("Arlen"), "<input_height>101</input_height>"},
      {char_file("Brisk"), "<input_height>102</input_height>"},
      {char_file("Cato"), "<input_height>103</input_height>"},
  };
  for (const auto& failing : files_saved) {
    SCOPED_TRACE(failing.path);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    forget_settings_save_notices();
    fs::create_directories(failing.path + "/inside");
    restart();
    int height = 101;
    for (const char* name : {"Arlen", "Brisk", "Cato"})
      named(name)->set_value(cfg_input_height, height++);
    DConfig::get_list().current_char_cfg = DConfig::find("Cato");
    EXPECT_EQ(0, DConfig::save_system_config_file());
    EXPECT_EQ("Your settings could not be saved to '" + failing.path + "': Is a directory.\n",
              take_settings_save_notices());
    EXPECT_TRUE(fs::is_directory(failing.path + "/inside"));
    for (const auto& other : files_saved) {
      if (other.path == failing.path)
        continue;
      EXPECT_NE(std::string::npos, read_file(other.path).find(other.saved)) << other.path;
    }
  }
}

// A record of the older layout, nested in the system file, leaves it only
// once its own file is saved: while "char_configs" takes no file, each save
// writes it back where it was, reports the failure, and tells the main
// window once, with why; the next start reads it whole from there.
TEST_F(ConfigFilesTest, NestedRecordStaysInTheSystemFileUntilItsOwnFileIsSaved)
{
  const std::string tester = "<single_config>\n<name>Tester</name>\n<input_height>77</input_height>\n"
                             "</single_config>\n";
  const std::string system_file = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                  "<curr_config>Tester</curr_config>\n" + tester + "</system_config_list>\n";
  temp_dir elsewhere;
  const struct {
    const char* name;
    std::function<void()> block;  // makes "char_configs" take no file of Tester's
    std::set<std::string> left;   // every file there while it does
    std::string why;              // what the notice says of the cause
  } cases[] = {
      {"char_configs a regular file", [&] { ASSERT_TRUE(write_file(dir.file("char_configs"), "not a directory")); },
       {"yorvane.cfg", "char_configs"},
       "'" + dir.file("char_configs") + "' is not a directory"},
      {"char_configs a link to a folder",
       [&] { ASSERT_EQ(0, symlink(elsewhere.path().c_str(), dir.file("char_configs").c_str())); },
       {"yorvane.cfg"},
       "'" + dir.file("char_configs") + "' is a link, and the client writes into no linked folder"},
      {"the character's file a folder, which no save replaces",
       [&] { fs::create_directories(dir.file("char_configs/Tester.cfg")); },
       {"yorvane.cfg"},
       "Is a directory"},
  };
  for (const auto& c : cases) {
    const std::string notice =
        "notice Your settings could not be saved to '" + char_file("Tester") + "': " + c.why + ".\n";
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    forget_settings_save_notices();
    ASSERT_TRUE(write_file(dir.file("yorvane.cfg"), system_file));
    c.block();
    recording_window_link window;
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "first start" : "after a restart");
      restart();
      DConfig::set_window_link(&window);
      DConfig* record = DConfig::find_or_load("Tester");
      ASSERT_NE(nullptr, record);
      EXPECT_EQ(77, record->value(cfg_input_height));
      DConfig::get_list().current_char_cfg = record;
      EXPECT_EQ(0, DConfig::save_system_config_file());
      EXPECT_EQ(0, DConfig::save_system_config_file());
      DConfig::set_window_link(nullptr);
      EXPECT_EQ(c.left, files()) << "nothing kept aside: nothing was dropped";
      EXPECT_NE(std::string::npos, read_file(dir.file("yorvane.cfg")).find("<input_height>77</input_height>"));
    }
    EXPECT_EQ(std::vector<std::string>{notice}, window.calls) << "once while the client runs";
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "written through the link";
    // Once "char_configs" takes the file, the record moves there.
    fs::remove_all(dir.file("char_configs"));
    fs::create_directory(dir.file("char_configs"));
    EXPECT_EQ(1, DConfig::save_system_config_file());
    EXPECT_EQ(std::string::npos, read_file(dir.file("yorvane.cfg")).find("<single_config>"));
    EXPECT_FALSE(DConfig::find("Tester")->kept_in_system_file) << "a later failure would nest it beside its file";
    restart();
    DConfig* record = DConfig::find_or_load("Tester");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(77, record->value(cfg_input_height));
    DConfig::get_list().current_char_cfg = record;
    EXPECT_EQ(1, DConfig::save_system_config_file());
    EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Tester.cfg"}), files());
  }
}

// A save that could not replace a settings file is told in the main window
// as well as the log, naming the file and why, once for each file while the
// client runs; one told before the window is there waits for it.
TEST_F(ConfigFilesTest, SettingsFileNotSavedIsToldInTheMainWindowOnce)
{
  const std::string system = dir.file("yorvane.cfg");
  const std::string cut = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n<junk";
  // Read in part, and every name it could be kept under taken: it may not
  // be replaced.
  ASSERT_TRUE(write_file(system, cut));
  ASSERT_TRUE(write_file(system + ".bad", "kept"));
  for (int n = 2; n <= 1000; ++n)
    ASSERT_TRUE(write_file(system + ".bad" + std::to_string(n), "kept"));
  fs::create_directory(dir.file("char_configs"));
  restart();
  const std::string notice = "Your settings could not be saved to '" + system +
                             "': it ends inside a tag, a comment, a processing instruction, a DOCTYPE or a CDATA "
                             "section, and it could not be kept as .bad first (no free name).\n";
  EXPECT_EQ(0, DConfig::save_system_config_file());
  EXPECT_EQ(notice, take_settings_save_notices()) << "waits for the window";
  EXPECT_EQ("", take_settings_save_notices());
  forget_settings_save_notices();
  recording_window_link window;
  DConfig::set_window_link(&window);
  EXPECT_EQ(0, DConfig::save_system_config_file());
  EXPECT_EQ(0, DConfig::save_system_config_file());
  DConfig::set_window_link(nullptr);
  EXPECT_EQ(std::vector<std::string>{"notice " + notice}, window.calls);
  EXPECT_EQ("", take_settings_save_notices());
  EXPECT_EQ(cut, read_file(system));
}

// A save that could not be made names the system's reason for it, in the
// log line and in the main window's notice alike.
TEST_F(ConfigFilesTest, AFailedSaveNamesTheSystemsReasonInTheLogAndTheNotice)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  const struct {
    const char* name;
    std::function<void()> block;
    std::string file;    // the file not saved
    std::string logged;  // the log line
    std::string why;
    std::string told_before;  // the notices of the files saved before it
  } cases[] = {
      {"the configuration folder a file",
       [&] {
         ASSERT_TRUE(write_file(dir.file("folder"), "x"));
         use_config_files_directory(dir.file("folder").c_str());
       },
       dir.file("folder/yorvane.cfg"),
       "Unable to save system config - cannot open config file '" + dir.file("folder/yorvane.cfg") +
           "': Not a directory.\n",
       "Not a directory",
       "Your settings could not be saved to '" + dir.file("folder/char_configs/Arlen.cfg") +
           "': unable to create directory '" + dir.file("folder/char_configs") + "' (Not a directory).\n"},
      {"a folder at the character's file", [&] { fs::create_directories(char_file("Arlen") + "/inside"); },
       char_file("Arlen"), "Unable to save config file '" + char_file("Arlen") + "': Is a directory.\n",
       "Is a directory", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    use_config_files_directory(dir.path().c_str());
    forget_settings_save_notices();
    c.block();
    DConfig::get_list().current_char_cfg = named("Arlen");
    const size_t logged_before = log.text().size();
    EXPECT_EQ(0, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos, log.text().find(c.logged, logged_before)) << log.text().substr(logged_before);
    EXPECT_EQ(c.told_before + "Your settings could not be saved to '" + c.file + "': " + c.why + ".\n",
              take_settings_save_notices());
  }
}

// A settings file changed on disk while the client runs (edited by hand,
// even keeping its size and time; saved by an editor as a new file renamed
// over it; made where there was none; a link planted there) is kept as
// "<file>.bad" before the next save replaces it, once, logged and told in
// the main window; the save then writes what the client has. Where the file
// system makes no hard links the copy is made by copying. The same bytes
// written again (a touch, an editor or a backup tool saving them anew) are
// no change, and a version already kept byte for byte beside the file is
// not kept nor told again: neither keeps anything. Nor do the client's own
// saves and a file removed meanwhile.
TEST_F(ConfigFilesTest, SettingsFileChangedOnDiskIsKeptOnceBeforeTheSave)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  temp_dir outside;
  const std::string outside_file = outside.file("mine.cfg");
  const auto change_time = [](const std::string& path, time_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
  };
  const auto modified = [](const std::string& path) {
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_mtime;
  };
  // Gives the file at path the modification time of before, to the
  // nanosecond.
  const auto same_time = [](const std::string& path, const struct stat& before) {
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
  };
  // The file's text with its last byte, a line feed, made a blank: the
  // same length.
  const auto blanked = [](const std::string& path) {
    std::string text = read_file(path);
    text.back() = ' ';
    return text;
  };
  const auto append_note = [](const std::string& path) {
    ASSERT_TRUE(write_file(path, read_file(path) + "<!-- my note -->\n"));
  };
  const auto plant_link = [&](const std::string& path) {
    ASSERT_TRUE(write_file(outside_file, "<!-- the user's own -->\n"));
    ASSERT_EQ(0, unlink(path.c_str()));
    ASSERT_EQ(0, symlink(outside_file.c_str(), path.c_str()));
  };
  const struct {
    const char* name;
    bool there_before;  // the client found a file there
    std::function<void(const std::string&)> change;
    bool kept;
    bool links_fail = false;  // the file system makes no hard links
  } changes[] = {
      {"edited in place", true, append_note, true},
      {"edited in place to the same length at another time", true,
       [&](const std::string& path) {
         const time_t before = modified(path);
         ASSERT_TRUE(write_file(path, blanked(path)));
         change_time(path, before - 10);
       },
       true},
      {"saved as a new file of the same length and time renamed over it", true,
       [&](const std::string& path) {
         // The very same time, to the nanosecond: only the file's number differs.
         struct stat old_file;
         ASSERT_EQ(0, stat(path.c_str(), &old_file));
         ASSERT_TRUE(write_file(path + ".editor", blanked(path)));
         same_time(path + ".editor", old_file);
         ASSERT_EQ(0, std::rename((path + ".editor").c_str(), path.c_str()));
       },
       true},
      {"edited in place keeping its size and its time to the nanosecond", true,
       [&](const std::string& path) {
         struct stat before;
         ASSERT_EQ(0, stat(path.c_str(), &before));
         ASSERT_TRUE(write_file(path, blanked(path)));
         same_time(path, before);
         struct stat after;
         ASSERT_EQ(0, stat(path.c_str(), &after));
         ASSERT_EQ(before.st_ino, after.st_ino) << "edited in place";
       },
       true},
      {"a link planted to a file elsewhere", true, plant_link, true},
      {"made where there was none", false,
       [](const std::string& path) { ASSERT_TRUE(write_file(path, "<!-- started by hand -->\n")); }, true},
      {"removed", true, [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); }, false},
      {"touched", true,
       [&](const std::string& path) { change_time(path, modified(path) + 100); }, false},
      {"the same bytes saved as a new file renamed over it", true,
       [](const std::string& path) {
         ASSERT_TRUE(write_file(path + ".editor", read_file(path)));
         ASSERT_EQ(0, std::rename((path + ".editor").c_str(), path.c_str()));
       },
       false},
      {"edited to a version already kept beside it", true,
       [&](const std::string& path) {
         append_note(path);
         ASSERT_TRUE(write_file(path + ".bad", read_file(path)));
       },
       false},
      {"edited in place where links fail", true, append_note, true, true},
      {"a link planted where links fail", true, plant_link, true, true},
  };
  const std::string system = dir.file("yorvane.cfg");
  for (const std::string& path : {system, char_file("Arlen")}) {
    for (const bool last_written : {false, true}) {
      for (const auto& c : changes) {
        if (last_written && !c.there_before)
          continue;
        SCOPED_TRACE(path + (last_written ? ", last written by the client: " : ", read at start: ") + c.name);
        for (const auto& entry : fs::directory_iterator(dir.path()))
          fs::remove_all(entry.path());
        fs::create_directory(dir.file("char_configs"));
        forget_settings_save_notices();
        if (c.there_before) {
          restart();
          DConfig::get_list().current_char_cfg = named("Arlen");
          ASSERT_EQ(1, DConfig::save_system_config_file());
        }
        restart();
        DConfig* arlen = DConfig::find_or_load("Arlen");
        if (!arlen)
          arlen = named("Arlen");
        DConfig::get_list().current_char_cfg = arlen;
        if (last_written) {
          ASSERT_EQ(1, DConfig::save_system_config_file());
        }
        arlen->set_value(cfg_input_height, 123);
        DConfig::get_list().system_audio_enable = 0;
        c.change(path);
        const std::string changed = read_file(path);
        const bool planted_link = fs::is_symlink(path);
        std::set<std::string> expected = files();  // what the change left
        recording_window_link window;
        DConfig::set_window_link(&window);
        const size_t logged_before = log.text().size();
        std::optional<links_refused> no_links;
        if (c.links_fail)
          no_links.emplace();
        EXPECT_EQ(1, DConfig::save_system_config_file());
        EXPECT_EQ(1, DConfig::save_system_config_file()) << "the second save has nothing more to keep";
        no_links.reset();
        DConfig::set_window_link(nullptr);
        std::vector<std::string> notices;
        for (const std::string& call : window.calls)
          if (call.rfind("notice ", 0) == 0)
            notices.push_back(call);
        expected.insert({"yorvane.cfg", "char_configs/Arlen.cfg"});
        if (c.kept) {
          expected.insert(fs::relative(path, dir.path()).string() + ".bad");
          EXPECT_EQ(changed, read_file(path + ".bad"));
          EXPECT_EQ(std::vector<std::string>{"notice Your settings file '" + path +
                                             "' was changed outside the client; that version is kept as '" + path +
                                             ".bad', and the settings are saved as the client has them.\n"},
                    notices);
          EXPECT_NE(std::string::npos, log.text().find("The configuration file '" + path + "' was changed since the client ",
                                                       logged_before))
              << log.text().substr(logged_before);
        } else {
          EXPECT_TRUE(notices.empty()) << notices.front();
        }
        EXPECT_EQ(expected, files());
        EXPECT_NE(changed, read_file(path)) << "saved as the client has it";
        if (c.kept) {
          EXPECT_EQ(planted_link, fs::is_symlink(path + ".bad")) << "kept as what it was";
        }
        if (planted_link) {
          EXPECT_EQ("<!-- the user's own -->\n", read_file(outside_file)) << "written through the link";
        }
        restart();
        ASSERT_NE(nullptr, DConfig::find_or_load("Arlen"));
        EXPECT_EQ(123, DConfig::find_or_load("Arlen")->value(cfg_input_height));
        EXPECT_EQ(0, DConfig::GetSystemAudio());
      }
    }
  }
}

// A file not read whole and then changed on disk is kept once, as it is
// now: the version the client read is gone from there with the change.
TEST_F(ConfigFilesTest, SettingsFileNotReadWholeAndThenChangedIsKeptOnce)
{
  const std::string system = dir.file("yorvane.cfg");
  fs::create_directory(dir.file("char_configs"));
  ASSERT_TRUE(write_file(system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                 "<my_own_element>1</my_own_element>\n</system_config_list>\n"));
  restart();
  const std::string edited = read_file(system) + "<!-- my note -->\n";
  ASSERT_TRUE(write_file(system, edited));
  ASSERT_EQ(1, DConfig::save_system_config_file());
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "yorvane.cfg.bad"}), files());
  EXPECT_EQ(edited, read_file(system + ".bad"));
}

// A save that keeps a changed file and then fails (a full disk) leaves that
// version where it was: the next save keeps no second copy of it, but an
// edit made after it is kept in turn before a save replaces it.
TEST_F(ConfigFilesTest, SettingsFileChangedAgainAfterASaveThatFailedIsKeptAgain)
{
  const std::string system = dir.file("yorvane.cfg");
  fs::create_directory(dir.file("char_configs"));
  restart();
  ASSERT_EQ(1, DConfig::save_system_config_file());
  const std::string first_edit = read_file(system) + "<!-- my note -->\n";
  ASSERT_TRUE(write_file(system, first_edit));
  const std::string second_edit = first_edit + "<!-- my second note -->\n";
  // In a child whose files may not grow past 200 bytes (the file is
  // longer) until the limit is lifted: every write beyond fails as on a
  // full disk. The second edit is made once there is room again.
  const int code = exit_code_of_bounded_forked_call([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t lifted = limit.rlim_cur;
    limit.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &limit);
    if (DConfig::save_system_config_file() != 0 || DConfig::save_system_config_file() != 0)
      return 1;
    if (fs::exists(system + ".bad2"))
      return 2;
    limit.rlim_cur = lifted;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Saved by an editor as a new file renamed over it: the kept copy is
    // another name of the first edit's file.
    if (!write_file(system + ".editor", second_edit) || std::rename((system + ".editor").c_str(), system.c_str()) != 0)
      return 3;
    return DConfig::save_system_config_file() == 1 ? 0 : 4;
  });
  ASSERT_EQ(0, code) << "1: a save on the full disk did not fail; 2: the first edit was kept twice; "
                        "4: the last save failed";
  EXPECT_EQ(first_edit, read_file(system + ".bad"));
  EXPECT_EQ(second_edit, read_file(system + ".bad2"));
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "yorvane.cfg.bad", "yorvane.cfg.bad2"}), files());
}

// A changed file that cannot be kept (every name it could be kept under
// taken) is not replaced, and the save says why.
TEST_F(ConfigFilesTest, SettingsFileChangedOnDiskThatCannotBeKeptIsNotReplaced)
{
  const std::string system = dir.file("yorvane.cfg");
  fs::create_directory(dir.file("char_configs"));
  restart();
  ASSERT_EQ(1, DConfig::save_system_config_file());
  const std::string edited = read_file(system) + "<!-- my note -->\n";
  ASSERT_TRUE(write_file(system, edited));
  for (int n = 1; n <= 1000; ++n)
    ASSERT_TRUE(write_file(system + ".bad" + (n == 1 ? std::string() : std::to_string(n)), "kept"));
  EXPECT_EQ(0, DConfig::save_system_config_file());
  EXPECT_EQ(edited, read_file(system));
  EXPECT_EQ("Your settings could not be saved to '" + system +
                "': it was changed outside the client, and it could not be kept as .bad first (no free name).\n",
            take_settings_save_notices());
}

// At quit on a full disk a changed file is kept, and the save then fails:
// standard error says that it is kept and that the settings could not be
// saved, in that order, and never that they are saved.
TEST_F(ConfigFilesTest, AChangedFileKeptBeforeASaveThatFailsIsNotToldSaved)
{
  const std::string system = dir.file("yorvane.cfg");
  fs::create_directory(dir.file("char_configs"));
  restart();
  ASSERT_EQ(1, DConfig::save_system_config_file());
  ASSERT_TRUE(write_file(system, read_file(system) + "<!-- my note -->\n"));
  int told[2];
  ASSERT_EQ(0, pipe(told));
  // In a child whose files may not grow past 200 bytes (the file is
  // longer): the save fails as on a full disk, after the file is kept.
  const int code = exit_code_of_bounded_forked_call([&] {
    close(told[0]);
    dup2(told[1], STDERR_FILENO);
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    tell_settings_save_notices_at_exit();
    return DConfig::save_system_config_file();
  });
  close(told[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(told[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  close(told[0]);
  EXPECT_EQ(0, code) << "the save did not fail";
  EXPECT_EQ("Your settings file '" + system + "' was changed outside the client; that version is kept as '" + system +
                ".bad'.\nYour settings could not be saved to '" + system + "': " + std::strerror(EFBIG) + ".\n",
            text);
}

// Two clients on one folder, saving in turn as their periodic saves do:
// each keeps the other's version once, not at every save, so the copies
// stay few; no save fails, and the last one wins.
TEST_F(ConfigFilesTest, TwoClientsSavingInTurnKeepEachOthersVersionsOnce)
{
  fs::create_directory(dir.file("char_configs"));
  restart();
  DConfig::get_list().current_char_cfg = named("Arlen");
  ASSERT_EQ(1, DConfig::save_system_config_file());
  // Each client in a child of its own, started on the files as they are;
  // one save for each byte it is sent, answered with the save's result.
  struct client {
    pid_t pid = -1;
    int orders = -1;
    int answers = -1;
  };
  std::vector<int> parent_ends;  // the clients' pipes, as the test holds them
  const auto start = [&](int height, int audio) {
    int orders[2], answers[2];
    EXPECT_EQ(0, pipe(orders));
    EXPECT_EQ(0, pipe(answers));
    const pid_t parent = getpid();
    client started;
    started.pid = fork();
    if (started.pid == 0) {
      end_child_with_parent(parent);
      alarm(60);
      // Held here, another client's orders would never end.
      for (int fd : parent_ends)
        close(fd);
      close(orders[1]);
      close(answers[0]);
      restart();
      DConfig* arlen = DConfig::find_or_load("Arlen");
      if (!arlen)
        _exit(1);
      DConfig::get_list().current_char_cfg = arlen;
      arlen->set_value(cfg_input_height, height);
      DConfig::get_list().system_audio_enable = audio;
      for (char order; read(orders[0], &order, 1) == 1;) {
        const char saved = static_cast<char>(DConfig::save_system_config_file());
        if (write(answers[1], &saved, 1) != 1)
          _exit(2);
      }
      _exit(0);
    }
    close(orders[0]);
    close(answers[1]);
    started.orders = orders[1];
    started.answers = answers[0];
    parent_ends.insert(parent_ends.end(), {orders[1], answers[0]});
    return started;
  };
  client clients[] = {start(111, 1), start(222, 0)};
  for (int round = 1; round <= 5; ++round) {
    for (const client& c : clients) {
      SCOPED_TRACE("round " + std::to_string(round) + ", client " + std::to_string(&c - clients));
      char saved = 0;
      ASSERT_EQ(1, write(c.orders, "s", 1));
      ASSERT_EQ(1, read(c.answers, &saved, 1));
      EXPECT_EQ(1, saved) << "a save failed";
    }
  }
  for (const client& c : clients) {
    close(c.orders);
    close(c.answers);
    int status = 0;
    ASSERT_EQ(c.pid, waitpid(c.pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // Each file holds one version of each client: the second client keeps
  // the first one's, the first then the second's, and no more.
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "yorvane.cfg.bad", "yorvane.cfg.bad2", "char_configs/Arlen.cfg",
                                   "char_configs/Arlen.cfg.bad", "char_configs/Arlen.cfg.bad2"}),
            files());
  restart();
  ASSERT_NE(nullptr, DConfig::find_or_load("Arlen"));
  EXPECT_EQ(222, DConfig::find_or_load("Arlen")->value(cfg_input_height));
  EXPECT_EQ(0, DConfig::GetSystemAudio());
}

// What is planted beside a settings file while the client runs is looked
// at, never waited on nor followed: a FIFO or a link at a kept name, when
// the save looks for a version kept already, is passed over (a link to a
// file holding the very bytes now at the name is not that version kept),
// and a FIFO or a link planted at the name itself is kept as what it is
// under the next free name before the save replaces it.
TEST_F(ConfigFilesTest, FifosAndLinksPlantedAtSettingsAndKeptNamesAreNeitherWaitedOnNorFollowed)
{
  temp_dir outside;
  const std::string system = dir.file("yorvane.cfg"), mine = outside.file("mine.cfg");
  const std::string edited = "<!-- started by hand -->\n";
  const struct {
    const char* name;
    std::function<void()> plant;  // at the settings file's name
    mode_t kept_type;
  } cases[] = {
      // With the very time of the FIFO at the kept name: only its file
      // number tells it apart.
      {"a FIFO",
       [&] {
         ASSERT_EQ(0, mkfifo(system.c_str(), 0600));
         struct stat kept;
         ASSERT_EQ(0, lstat((system + ".bad").c_str(), &kept));
         const timespec times[2] = {{0, UTIME_OMIT}, kept.st_mtim};
         ASSERT_EQ(0, utimensat(AT_FDCWD, system.c_str(), times, AT_SYMLINK_NOFOLLOW));
       },
       S_IFIFO},
      {"a link elsewhere", [&] { ASSERT_EQ(0, symlink(outside.file("other.cfg").c_str(), system.c_str())); },
       S_IFLNK},
      {"a file holding what the link at a kept name leads to",
       [&] { ASSERT_TRUE(write_file(system, edited)); }, S_IFREG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    fs::create_directory(dir.file("char_configs"));
    forget_settings_save_notices();
    restart();
    ASSERT_EQ(1, DConfig::save_system_config_file());
    ASSERT_TRUE(write_file(mine, edited));
    ASSERT_EQ(0, mkfifo((system + ".bad").c_str(), 0600));
    ASSERT_EQ(0, symlink(mine.c_str(), (system + ".bad2").c_str()));
    ASSERT_EQ(0, unlink(system.c_str()));
    c.plant();
    EXPECT_EQ(1, exit_code_of_bounded_forked_call([] { return DConfig::save_system_config_file(); }))
        << "-1: waited on a FIFO";
    struct stat st;
    ASSERT_EQ(0, lstat((system + ".bad3").c_str(), &st)) << "not kept";
    EXPECT_EQ(c.kept_type, st.st_mode & S_IFMT);
    ASSERT_EQ(0, lstat((system + ".bad").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(system + ".bad2"));
    EXPECT_EQ(edited, read_file(mine)) << "written through a link";
    ASSERT_EQ(0, lstat(system.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "not saved";
    EXPECT_NE(edited, read_file(system));
  }
}

TEST_F(ConfigFilesTest, WithoutADirectoryNothingIsSaved)
{
  use_config_files_directory(nullptr);
  DConfig::setup_default_config("");
  EXPECT_EQ(0, DConfig::save_system_config_file());
  load_system_config();  // logs only
  EXPECT_TRUE(files().empty());
}

// Hosts are "host:port" with a port of digits only, and a value longer than
// its field (999 characters) is refused whole: either way the setting keeps
// its default, the log says why, and the next save writes the default, never
// a cut or reinterpreted value.
TEST_F(ConfigFilesTest, SettingsAreReadStrictlyAndOnlyWhatWasReadIsSavedBack)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  const std::string longest_host(994, 'h');  // with ":3020", 999 characters
  struct {
    const char* name;
    const char* element;
    std::string value;
    std::string saved;
    const char* logged;  // the log's reason, or none
  } cases[] = {
      {"host and port", "game_server", "far.example:4000", "far.example:4000", nullptr},
      {"sign before the port", "game_server", "far.example:+4000", "localhost:3020", "expected host:port"},
      {"blank before the port", "game_server", "far.example: 4000", "localhost:3020", "expected host:port"},
      {"second colon", "game_server", "far.example:4000:1", "localhost:3020", "expected host:port"},
      {"longest value the field holds", "game_server", longest_host + ":3020", longest_host + ":3020", nullptr},
      {"one character longer", "game_server", longest_host + "h:3020", "localhost:3020", "longer than 999"},
      {"web host too long", "web_host", std::string(2000, 'w') + ":80", "localhost:80",
       "... (2003 bytes)': longer than 999 characters."},
      {"password too long", "packet_password", std::string(1000, 'p'), "grevorn",
       "... (1000 bytes)': longer than 999 characters."},
      // The field is measured on the text the file stands for.
      {"escaped text that fits", "game_server", std::string(993, 'h') + "&amp;:3020",
       std::string(993, 'h') + "&amp;:3020", nullptr},
      {"escaped text one longer", "game_server", std::string(994, 'h') + "&amp;:3020", "localhost:3020",
       "... (1000 bytes)': longer than 999 characters."},
      {"escaped brackets", "game_server", "my&lt;x&gt;host:4000", "my&lt;x&gt;host:4000", nullptr},
      {"bare brackets", "game_server", "my<x>host:4000", "localhost:3020", "not ended by its own end tag"},
      // A refused value is quoted as the file has it, past a bare '>'.
      {"bare closing bracket", "game_server", "a>b:4000", "localhost:3020",
       "game_server 'a>b:4000': not ended by its own end tag."},
      {"bare host", "game_server", "far.example", "localhost:3020", "expected host:port"},
      {"empty port", "game_server", "example.org:", "localhost:3020", "expected host:port"},
      {"port zero", "game_server", "host:0", "localhost:3020", "expected host:port"},
      {"empty", "game_server", "", "localhost:3020", "expected host:port"},
      // A refused value is quoted past a NUL too, shown as \x00.
      {"NUL byte", "game_server", std::string("far\0.example:4000", 17), "localhost:3020",
       "game_server 'far\\x00.example:4000': a byte outside 32-126"},
      {"Latin-1 byte", "game_server", "caf\xe9.example:4000", "localhost:3020", "a byte outside 32-126"},
      {"Latin-1 reference", "game_server", "caf&#233;.example:4000", "localhost:3020", "expected host:port"},
      // Every reference XML has is read; one that stands for no byte 1-255
      // refuses its value.
      {"references XML predefines", "packet_password", "gre&quot;vorn&apos;s", "gre\"vorn's", nullptr},
      {"hexadecimal references", "packet_password", "gre&#x76;orn&#x2D;2", "grevorn-2", nullptr},
      {"reference to NUL", "game_server", "far&#0;.example:4000", "localhost:3020",
       "game_server 'far&#0;.example:4000': a reference to no character from 1 to 255"},
      {"reference past 255", "game_server", "far&#256;.example:4000", "localhost:3020",
       "a reference to no character from 1 to 255"},
      {"unknown entity", "packet_password", "gre&nbsp;vorn", "grevorn", "a reference to no character"},
      {"bare ampersand", "packet_password", "gre & vorn", "grevorn", "a reference to no character"},
      {"entity without its semicolon", "packet_password", "gre&amp", "grevorn", "a reference to no character"},
      // Numbers are read whole and in int's range.
      {"number with a tail", "uuid_create_time", "12abc", "0", "not a whole number"},
      {"number past int", "last_voting_time", "99999999999999999999", "0", "not a whole number"},
      {"number with a sign", "voting_reminders", "+0", "1", "not a whole number"},
      {"no number", "system_audio_enable", "on", "1", "not a whole number"},
      {"largest int", "last_voting_time", "2147483647", "2147483647", nullptr},
      // A CDATA section is its literal text, measured and judged as any text.
      {"CDATA section", "game_server", "<![CDATA[main.example:4000]]>", "main.example:4000", nullptr},
      {"CDATA section holding '<' and '&'", "packet_password", "<![CDATA[a<b&c]]>", "a&lt;b&amp;c", nullptr},
      {"CDATA sections beside text", "packet_password", "gre<![CDATA[]]>vorn <![CDATA[&#65;]]>",
       "grevorn &amp;#65;", nullptr},
      {"CDATA section as long as the field", "game_server", "<![CDATA[" + longest_host + ":3020]]>",
       longest_host + ":3020", nullptr},
      {"CDATA section one longer", "game_server", "<![CDATA[" + longest_host + "h:3020]]>", "localhost:3020",
       "longer than 999"},
      {"line feed in a CDATA section", "game_server", "<![CDATA[far\n.example:4000]]>", "localhost:3020",
       "a byte outside 32-126"},
      {"reference cut by a CDATA section", "packet_password", "gre&amp<![CDATA[;]]>", "grevorn",
       "packet_password 'gre&amp;': a reference to no character"},
      // Read whole, then repaired as the switch it is.
      {"smallest int", "voting_reminders", "-2147483648", "0", nullptr},
  };
  const std::string path = dir.file("yorvane.cfg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string element = std::string("<") + c.element + ">";
    const std::string end = std::string("</") + c.element + ">";
    ASSERT_TRUE(write_file(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" +
                                     element + c.value + end + "\n</system_config_list>\n"));
    const size_t logged_before = log.text().size();
    restart();
    const std::string said = log.text().substr(logged_before);
    const std::string reason = std::string("Ignoring configured ") + c.element + " '";
    if (c.logged) {
      EXPECT_NE(std::string::npos, said.find(reason)) << said;
      EXPECT_NE(std::string::npos, said.find(c.logged)) << said;
    } else {
      EXPECT_EQ(std::string::npos, said.find(reason)) << said;
    }
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos, read_file(path).find(element + c.saved + end));
  }
}

// In a character file too: a popup name longer than its 99 characters drops
// its record, and a font face longer than 9999 keeps the default face; the
// save writes neither.
TEST_F(ConfigFilesTest, CharacterValuesLongerThanTheirFieldAreRefusedWhole)
{
  fs::create_directory(dir.file("char_configs"));
  const std::string fits(99, 'f'), longer(100, 'l'), face(10000, 'x');
  write_file(char_file("Arlen"), "<single_config>\n<name>Arlen</name>\n<font>" + face +
                                     "</font>\n<popup_window_list>\n<single_popup_window><name>" + fits +
                                     "</name><x>5</x></single_popup_window>\n<single_popup_window><name>" +
                                     longer + "</name><x>6</x></single_popup_window>\n</popup_window_list>\n"
                                     "</single_config>\n");
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(1u, record->popup_window_list.size());
  EXPECT_EQ(fits, record->popup_window_list.front().name);
  EXPECT_EQ(DConfig().font, record->font);
  ASSERT_EQ(1, record->save_char_config_file());
  const std::string saved = read_file(char_file("Arlen"));
  EXPECT_NE(std::string::npos, saved.find("<name>" + fits + "</name>"));
  EXPECT_EQ(std::string::npos, saved.find(std::string(99, 'l')));
  EXPECT_EQ(std::string::npos, saved.find(std::string(100, 'x')));
}

// What the session's windows leave in the character file comes back in the
// next session for every name a server may send that XML 1.0 carries (any
// byte but the line feed that ends it and the control bytes XML 1.0 has no
// character for, up to the 99 the field holds): one record per name, with
// the place it was left at, however many sessions pass.
TEST_F(ConfigFilesTest, PopupPlacesComeBackForEveryName)
{
  std::string high;  // bytes 128-226
  for (int b = 128; high.size() < 99; ++b)
    high += static_cast<char>(b);
  const std::string names[] = {
      std::string(99, 'p'),
      std::string(95, 'a') + "&",
      std::string(98, 'b') + "&",
      std::string(98, 'c') + "<",
      std::string(98, 'd') + ">",
      std::string(99, '&'),
      std::string(33, '&') + std::string(33, '<') + std::string(33, '>'),
      "Caf\xe9",
      std::string(98, 'e') + "\xe9",
      std::string(99, '\xff'),
      high,
      "tab\tand\r\x7f\x80\x9f bytes",
      "&amp; &#233; as written",
  };
  const int sessions = 3;
  for (int session = 0; session < sessions; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    if (session == 0) {
      DConfig::select_for_player("Arlen");
    } else {
      restart();
      DConfig::select_for_player("Arlen");
    }
    ASSERT_NE(nullptr, DConfig::current());
    int i = 0;
    for (const std::string& name : names) {
      SCOPED_TRACE("name " + std::to_string(i));
      // As the popup manager does when a window is made: the saved place,
      // then the place stored back; then the user moves the window.
      popup_window_geometry g;
      DConfig::GetPopupWindowGeometry(&g, name.c_str());
      if (session > 0) {
        EXPECT_EQ(100 + i + session - 1, g.x);
        EXPECT_EQ(200 + i, g.y);
        EXPECT_EQ(300 + i, g.width);
      }
      DConfig::SetPopupWindowGeometry(g);
      g.x = 100 + i + session;
      g.y = 200 + i;
      g.width = 300 + i;
      g.height = 40;
      DConfig::SetPopupWindowGeometry(g);
      ++i;
    }
    EXPECT_EQ(std::size(names), DConfig::current()->popup_window_list.size());
    ASSERT_EQ(1, DConfig::save_system_config_file());
  }
  const std::string text = read_file(char_file("Arlen"));
  for (unsigned char c : text)
    ASSERT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << "byte " << int(c);
  restart();
  DConfig::select_for_player("Arlen");
  for (const std::string& name : names) {
    int records = 0;
    for (const popup_window_geometry& g : DConfig::current()->popup_window_list)
      records += name == g.name;
    EXPECT_EQ(1, records) << name;
  }
  // Each session's save read back whole: no copy was ever kept.
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files());
}

// Files saved before every byte was kept hold '?' for the bytes, and often
// many records of one such name: they still load, with one record a name.
TEST_F(ConfigFilesTest, OlderFileWithRepeatedPopupNamesLoadsOneRecordAName)
{
  fs::create_directory(dir.file("char_configs"));
  std::string text = "<single_config>\n<name>Arlen</name>\n<popup_window_list>\n";
  for (int i = 0; i < 60; ++i)
    text += "<single_popup_window><name>Caf?</name><x>" + std::to_string(10 + i) +
            "</x><y>5</y><width>0</width><height>0</height></single_popup_window>\n";
  text += "<single_popup_window><name>who</name><x>7</x></single_popup_window>\n"
          "</popup_window_list>\n</single_config>\n";
  write_file(char_file("Arlen"), text);
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(2u, record->popup_window_list.size());
  DConfig::get_list().current_char_cfg = record;
  popup_window_geometry g;
  DConfig::GetPopupWindowGeometry(&g, "Caf?");
  EXPECT_EQ(10, g.x);
  DConfig::GetPopupWindowGeometry(&g, "who");
  EXPECT_EQ(7, g.x);
}

// A refused value's log line gives the value as the file means it, and its
// whole length.
TEST_F(ConfigFilesTest, RefusedNameIsQuotedDecodedWithItsWholeLength)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  const std::string fits = std::string(98, 'n') + "&amp;";
  const std::string longer = std::string(99, 'm') + "&amp;";
  write_file(char_file("Arlen"),
             "<single_config>\n<name>Arlen</name>\n<popup_window_list>\n<single_popup_window><name>" + fits +
                 "</name><x>5</x></single_popup_window>\n<single_popup_window><name>" + longer +
                 "</name><x>6</x></single_popup_window>\n</popup_window_list>\n</single_config>\n");
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  ASSERT_EQ(1u, record->popup_window_list.size());
  EXPECT_EQ(std::string(98, 'n') + "&", record->popup_window_list.front().name);
  EXPECT_NE(std::string::npos,
            log.text().find("Ignoring configured name '" + std::string(99, 'm') + "&': longer than 99 characters.\n"))
      << log.text();
  EXPECT_EQ(std::string::npos, log.text().find("'" + std::string(98, 'n')));
}

// Every text field a server or a user fills reads back as it was saved.
TEST_F(ConfigFilesTest, EveryTextFieldReadsBackAsSaved)
{
  const std::string latin = "\xe9t\xe9 & <co> \x9f";
  DConfig::setup_default_config("");
  DConfig* arlen = named("Arlen");
  arlen->font = "Caf\xe9 Sans & <Mono> 10";
  arlen->button_font = "Na\xefve " + std::string(9000, 'b');
  DConfig::get_list().current_char_cfg = arlen;
  DConfig::set_uuid("&<>\"'0123456789abcdef0123456789a");
  set_vote_menu_text(&vote_menu_entries[0].name, (latin + std::string(987, 'v')).c_str());
  set_vote_menu_text(&vote_menu_entries[0].url, latin.c_str());
  stored_server_settings().packet_password = "p\xe4ss&<word>&quot;&#65;";
  stored_server_settings().ca_file = "/home/j\xfcrgen/ca & co.pem";
  ASSERT_EQ(1, DConfig::save_system_config_file());
  const std::string uuid_saved = uuid;

  restart();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ("Arlen", DConfig::current()->name);
  EXPECT_EQ("Caf\xe9 Sans & <Mono> 10", DConfig::current()->font);
  EXPECT_EQ("Na\xefve " + std::string(9000, 'b'), DConfig::current()->button_font);
  EXPECT_EQ(uuid_saved, uuid);
  ASSERT_NE(nullptr, vote_menu_entries[0].name);
  ASSERT_NE(nullptr, vote_menu_entries[0].url);
  EXPECT_EQ(latin + std::string(987, 'v'), vote_menu_entries[0].name);
  EXPECT_EQ(latin, vote_menu_entries[0].url);
  EXPECT_EQ("p\xe4ss&<word>&quot;&#65;", stored_server_settings().packet_password);
  EXPECT_EQ("/home/j\xfcrgen/ca & co.pem", stored_server_settings().ca_file);
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files()) << "a copy kept";
}

// The files are XML 1.0 in ISO-8859-1, which carries no control byte but
// tab, line feed and carriage return, not even as a reference ("&#27;"). A
// value holding one (a popup window's name from the server holding ESC or
// BEL, a value read from a file an older client wrote) is used for the
// session only: the save leaves it out (a popup window's whole record, its
// name being its key), saves the rest, and the log (at a debug level above
// 0) says so once in each run for each setting and value, quoted, however
// many saves there are.
TEST_F(ConfigFilesTest, ValuesNoXml10FileCarriesAreUsedForTheSessionOnly)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  // Written by an older client, which wrote such bytes as references: read
  // as it always was, and whole.
  write_file(char_file("Arlen"), "<single_config>\n<name>Arlen</name>\n<input_height>100</input_height>\n"
                                 "<popup_window_list>\n<single_popup_window><name>old&#27;map</name><x>5</x>"
                                 "</single_popup_window>\n</popup_window_list>\n</single_config>\n");
  DConfig::select_for_player("Arlen");
  DConfig* arlen = DConfig::current();
  ASSERT_NE(nullptr, arlen);
  EXPECT_EQ(100, DConfig::GetInputHeight());
  const struct {
    std::string name;
    const char* quoted;  // in the log line, or nullptr when the name is saved
  } windows[] = {
      {"who list", nullptr},
      {"map\x1b[2J", "map\\x1b[2J"},
      {"bell\x07", "bell\\x07"},
      {"\x01" "first and last\x1f", "\\x01first and last\\x1f"},
      {"tab\tcr\r del\x7f c1\x85", nullptr},
      {"map\x1b\nFORGED", "map\\x1b\\x0aFORGED"},
      // The vote menu name's text, told for each setting.
      {"Vote\x1b[5m now", "Vote\\x1b[5m now"},
  };
  int x = 10;
  for (const auto& w : windows) {
    popup_window_geometry g;
    DConfig::GetPopupWindowGeometry(&g, w.name.c_str());
    g.x = x++;
    DConfig::SetPopupWindowGeometry(g);
  }
  set_vote_menu_text(&vote_menu_entries[1].name, "Vote\x1b[5m now");
  set_vote_menu_text(&vote_menu_entries[1].url, "https://vote.example/");
  for (int save = 0; save < 2; ++save)
    ASSERT_EQ(1, DConfig::save_system_config_file());

  // In use for the session, as they were.
  EXPECT_EQ(std::size(windows) + 1, arlen->popup_window_list.size());
  EXPECT_STREQ("Vote\x1b[5m now", vote_menu_entries[1].name);
  const std::string said = log.text();
  const std::string tail = "' for this session only: it holds a control character that no XML 1.0 file can carry.\n";
  std::vector<std::string> lines = {"Keeping popup window name 'old\\x1bmap" + tail,
                                    "Keeping vote_menu1_name 'Vote\\x1b[5m now" + tail};
  for (const auto& w : windows)
    if (w.quoted)
      lines.push_back("Keeping popup window name '" + std::string(w.quoted) + tail);
  for (const std::string& line : lines) {
    const size_t first = said.find(line);
    EXPECT_NE(std::string::npos, first) << line << said;
    EXPECT_EQ(first, said.rfind(line)) << "told once: " << line;
  }
  EXPECT_EQ(std::string::npos, said.find('\x1b')) << said;
  for (const char* file : {"yorvane.cfg", "char_configs/Arlen.cfg"}) {
    const std::string text = read_file(dir.file(file));
    EXPECT_EQ("", xml10_strict_fault(text)) << file << "\n" << text;
  }

  // The next start has what the files could carry, read whole.
  restart();
  DConfig::select_for_player("Arlen");
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ(100, DConfig::GetInputHeight());
  std::set<std::string> names;
  for (const popup_window_geometry& g : DConfig::current()->popup_window_list)
    names.insert(g.name);
  EXPECT_EQ((std::set<std::string>{"who list", "tab\tcr\r del\x7f c1\x85"}), names);
  EXPECT_EQ(nullptr, vote_menu_entries[1].name);
  ASSERT_NE(nullptr, vote_menu_entries[1].url);
  EXPECT_STREQ("https://vote.example/", vote_menu_entries[1].url);
  EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files()) << "a copy kept";

  // That run tells again; at debug level 0 nothing is told.
  popup_window_geometry again;
  DConfig::GetPopupWindowGeometry(&again, "map\x1b[2J");
  DConfig::SetPopupWindowGeometry(again);
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ(2, occurrences(log.text(), "Keeping popup window name 'map\\x1b[2J" + tail)) << log.text();
  const debug_level_guard quiet(0);
  DConfig::GetPopupWindowGeometry(&again, "quiet\x1b");
  DConfig::SetPopupWindowGeometry(again);
  const size_t before_quiet = log.text().size();
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ("", log.text().substr(before_quiet));
}

// The files the client writes are XML 1.0, whatever the values: every byte
// 1-255 in popup window names from the server, Latin-1 and UTF-8 text,
// markup characters and quotes, and a current character whose name holds
// a control byte.
TEST_F(ConfigFilesTest, FilesTheClientWritesAreXml10)
{
  DConfig::setup_default_config("");
  DConfig* arlen = named("Arlen");
  arlen->font = "Caf\xe9 Sans & <Mono> \"10\" 'x'";
  arlen->button_font = "Z\xc3\xa9" "bra Mono 10";
  for (int first = 1; first <= 255; first += 50) {
    std::string name = "w" + std::to_string(first);
    for (int b = first; b < first + 50 && b <= 255; ++b)
      name += static_cast<char>(b);
    popup_window_geometry g;
    g.set_name(name.c_str());
    g.x = first;
    arlen->popup_window_list.push_front(g);
  }
  DConfig* escaped = named("Zo\x1b[2J");
  DConfig::get_list().current_char_cfg = escaped;
  DConfig::set_uuid("&<>\"'0123456789abcdef0123456789a");
  set_vote_menu_text(&vote_menu_entries[0].name, "Vote \x01\x7f\x80\xff <now> & \"here\"");
  set_vote_menu_text(&vote_menu_entries[0].url, "https://v.example/?a=1&b=<2>");
  stored_server_settings().packet_password = "p\xe4ss&<word>&quot;&#27;\t\r\n";
  stored_server_settings().ca_file = "/home/j\xfcrgen/ca\x1b & co.pem";
  stored_server_settings().game_server = {"game.example", 4000};
  {
    log_capture quiet;
    ASSERT_EQ(1, DConfig::save_system_config_file());
  }
  for (const char* file : {"yorvane.cfg", "char_configs/Arlen.cfg"}) {
    const std::string text = read_file(dir.file(file));
    EXPECT_EQ("", xml10_strict_fault(text)) << file << "\n" << text;
  }
}

// A CDATA section in a hand-edited value is the value's literal text ('<'
// and '&' as themselves, no reference resolved), beside any text around it.
// The client writes the same text back escaped, which reads back the same:
// nothing is lost, so the files are read whole and no copy is kept.
TEST_F(ConfigFilesTest, CdataSectionsInValuesAreTheirTextAndRoundTrip)
{
  fs::create_directory(dir.file("char_configs"));
  ASSERT_TRUE(write_file(dir.file("yorvane.cfg"),
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                         "<uuid><![CDATA[Kept-Uuid-1]]></uuid>\n"
                         "<curr_config>Tes<![CDATA[ter]]></curr_config>\n"
                         "<game_server><![CDATA[main.example:4000]]></game_server>\n"
                         "<web_host>web<![CDATA[]]>.example:<![CDATA[8080]]></web_host>\n"
                         "<packet_password><![CDATA[a<b&c]]></packet_password>\n"
                         "<ca_file><![CDATA[x]]y]z>w&amp;]]]></ca_file>\n"
                         "</system_config_list>\n"));
  ASSERT_TRUE(write_file(char_file("Tester"), "<single_config>\n<name><![CDATA[Tester]]></name>\n"
                                              "<font>Sans <![CDATA[Mono]]> 10</font>\n"
                                              "<automap_size><![CDATA[33]]></automap_size>\n"
                                              "</single_config>\n"));
  std::string saved_system, saved_character;
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "read from the hand-edited files" : "read from the files saved");
    restart();
    DConfig* tester = DConfig::current();
    ASSERT_NE(nullptr, tester);
    EXPECT_EQ("Tester", tester->name);
    EXPECT_EQ("Sans Mono 10", tester->font);
    EXPECT_EQ(33, tester->value(cfg_automap_size));
    EXPECT_STREQ("Kept-Uuid-1", uuid);
    EXPECT_EQ("main.example", stored_server_settings().game_server.host);
    EXPECT_EQ(4000, stored_server_settings().game_server.port);
    EXPECT_EQ("web.example", stored_server_settings().web_host.host);
    EXPECT_EQ(8080, stored_server_settings().web_host.port);
    EXPECT_EQ("a<b&c", stored_server_settings().packet_password);
    EXPECT_EQ("x]]y]z>w&amp;]", stored_server_settings().ca_file);
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Tester.cfg"}), files()) << "a copy kept";
    if (start == 0) {
      saved_system = read_file(dir.file("yorvane.cfg"));
      saved_character = read_file(char_file("Tester"));
    }
  }
  EXPECT_NE(std::string::npos, saved_system.find("<packet_password>a&lt;b&amp;c</packet_password>")) << saved_system;
  EXPECT_NE(std::string::npos, saved_system.find("<ca_file>x]]y]z&gt;w&amp;amp;]</ca_file>")) << saved_system;
  EXPECT_NE(std::string::npos, saved_character.find("<font>Sans Mono 10</font>")) << saved_character;
  EXPECT_EQ(saved_system, read_file(dir.file("yorvane.cfg"))) << "the second save changed the file";
  EXPECT_EQ(saved_character, read_file(char_file("Tester"))) << "the second save changed the file";
}

// A font value in a character's file that the client cannot draw as
// written (a Latin-1 face this machine lacks, as the ISO-8859-1 file
// declares it; no size; no face) is logged at the starting level with the
// face drawn instead, and the next save writes it back as the file had it,
// after the window has stored the fonts it draws with. Nothing was refused,
// so no copy is kept.
TEST_F(ConfigFilesTest, FontValuesNotDrawnAsWrittenAreSavedAsTheFileHadThem)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  create_glyph_fonts(8);
  fs::create_directory(dir.file("char_configs"));
  const struct {
    const char* name;
    const char* element;
    const char* written;
    const char* logged;
  } cases[] = {
      {"Latin-1 face", "font", "Z&#233;bra 11",
       "The face 'Z\\xe9bra' of the configured font 'Z\\xe9bra 11' is not on this machine; drawing with '"},
      {"Latin-1 button face", "button_font", "B&#233;ta 6",
       "The face 'B\\xe9ta' of the configured button_font 'B\\xe9ta 6' is not on this machine; drawing with '"},
      {"UTF-8 face, as the client writes it", "font", "Z&#195;&#169;bra 11",
       "The face 'Z\\xc3\\xa9bra' of the configured font 'Z\\xc3\\xa9bra 11' is not on this machine;"},
      {"no size", "font", "Zebra", "The face 'Zebra' of the configured font 'Zebra' is not on this machine;"},
      {"no face", "font", "12", "The configured font '12' names no face; drawing with '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string element = std::string("<") + c.element + ">" + c.written + "</" + c.element + ">";
    ASSERT_TRUE(write_file(dir.file("yorvane.cfg"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                    "<system_config_list>\n<curr_config>Arlen</curr_config>\n"
                                                    "</system_config_list>\n"));
    ASSERT_TRUE(write_file(char_file("Arlen"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                               "<single_config>\n<name>Arlen</name>\n" +
                                                   element + "\n</single_config>\n"));
    const size_t logged_before = log.text().size();
    restart();
    ASSERT_NE(nullptr, DConfig::current());
    EXPECT_NE(std::string::npos, log.text().find(c.logged, logged_before)) << log.text().substr(logged_before);
    DConfig::store_main_font(*main_font);
    DConfig::store_button_font(*button_font);
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("  " + element + "\n"))
        << read_file(char_file("Arlen"));
    EXPECT_EQ((std::set<std::string>{"yorvane.cfg", "char_configs/Arlen.cfg"}), files());
  }
}

// Numbers in a character file are read whole and within the range their
// use allows: a font size the fonts can be drawn at, a popup place and size
// a screen can show. Anything else keeps the default, which the next save
// writes, with a log line at the starting level that names the value used:
// text that is no whole number is ignored, a whole number outside the
// range is repaired.
TEST_F(ConfigFilesTest, CharacterNumbersAreReadWholeAndInRangeOrKeepTheDefault)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  const DConfig defaults;
  const std::string font_default = std::to_string(defaults.font_size);
  const std::string button_default = std::to_string(defaults.button_font_size);
  const char* const any_int = "-2147483648 to 2147483647";
  struct {
    const char* element;
    const char* text;
    std::string saved;
    const char* range;  // the log's range, when refused
    bool whole;         // a whole number (repaired), else text (ignored)
    bool popup;         // an element of a popup window's record
  } cases[] = {
      {"font_size", "12", "12", nullptr, true, false},
      {"font_size", "12x", font_default, "2 to 150", false, false},
      {"automap_size", "7", "7", nullptr, true, false},
      {"automap_size", "7zz", "9", any_int, false, false},
      {"input_height", "99999999999999999999", "48", any_int, false, false},
      {"input_height", " 60", "48", any_int, false, false},
      {"button_font_size", "-", button_default, "2 to 150", false, false},
      {"button_font_size", "2", "2", nullptr, true, false},
      {"button_font_size", "150", "150", nullptr, true, false},
      {"button_font_size", "1", button_default, "2 to 150", true, false},
      {"button_font_size", "151", button_default, "2 to 150", true, false},
      {"button_font_size", "5000", button_default, "2 to 150", true, false},
      {"button_font_size", "2147483647", button_default, "2 to 150", true, false},
      {"button_font_size", "-2147483648", button_default, "2 to 150", true, false},
      {"font_size", "1000", font_default, "2 to 150", true, false},
      {"x", "-8192", "-8192", nullptr, true, true},
      {"x", "-8193", "48", "-8192 to 8192", true, true},
      {"y", "8193", "48", "-8192 to 8192", true, true},
      {"width", "8192", "8192", nullptr, true, true},
      {"width", "100000", "0", "0 to 8192", true, true},
      {"height", "-1", "0", "0 to 8192", true, true},
      {"height", "x", "0", "0 to 8192", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.text);
    const std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
    DConfig::reset_all_for_tests();
    write_file(char_file("Arlen"),
               "<single_config>\n<name>Arlen</name>\n" +
                   (c.popup ? "<popup_window_list><single_popup_window><name>who</name>" + element +
                                "</single_popup_window></popup_window_list>"
                            : element) +
                   "\n</single_config>\n");
    const size_t logged_before = log.text().size();
    DConfig* record = DConfig::get_or_load("Arlen");
    ASSERT_NE(nullptr, record);
    const std::string said = log.text().substr(logged_before);
    if (c.range) {
      const std::string line = c.whole ? std::string("Repairing configured ") + c.element + " '" + c.text +
                                             "': not from " + c.range + "; using " + c.saved + ".\n"
                                       : std::string("Ignoring configured ") + c.element + " '" + c.text +
                                             "': not a whole number from " + c.range + "; using " + c.saved + ".\n";
      EXPECT_NE(std::string::npos, said.find(line)) << said;
    } else {
      EXPECT_EQ(std::string::npos, said.find("configured")) << said;
    }
    ASSERT_EQ(1, record->save_char_config_file());
    const std::string saved = read_file(char_file("Arlen"));
    EXPECT_NE(std::string::npos, saved.find(std::string("<") + c.element + ">" + c.saved + "</" + c.element + ">"))
        << saved;
  }
}

// The table's setting of that name; a name no setting has (a misspelt
// row) fails the test that asks.
::testing::AssertionResult setting_named(const char* name, dconfig_setting* found)
{
  for (int i = 0; i < cfg_setting_count; ++i) {
    if (std::string(dconfig_settings[i].name) == name) {
      *found = static_cast<dconfig_setting>(i);
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "no setting is named '" << name << "'";
}

// What the setting table repairs after a character file is read is logged
// at the starting level, with the value found and what is used instead: the
// value in use and the one the next save writes. A theme code is one the
// client has a theme of. The voting and identifier times of the system file
// are never negative, and its two switches (the sound, the voting
// reminders) keep their lowest bit as the table's switches do.
TEST_F(ConfigFilesTest, EveryRepairedSettingIsLoggedWithWhatItBecomes)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  struct {
    const char* element;
    const char* text;
    int* system_value;  // an element of the system file, else of Arlen's file
    int used;
    const char* line;  // the log's line, or none
  } cases[] = {
      {"current_theme", "999", nullptr, 1,
       "Repairing configured current_theme '999': not a theme code the client knows; using 1.\n"},
      {"current_theme", "-7", nullptr, 1,
       "Repairing configured current_theme '-7': not a theme code the client knows; using 1.\n"},
      {"current_theme", "2147483647", nullptr, 1,
       "Repairing configured current_theme '2147483647': not a theme code the client knows; using 1.\n"},
      {"current_background_theme", "3", nullptr, 2,
       "Repairing configured current_background_theme '3': not a theme code the client knows; using 2.\n"},
      {"current_theme", "90", nullptr, 90, nullptr},
      {"current_theme", "0", nullptr, 0, nullptr},
      {"current_background_theme", "40", nullptr, 40, nullptr},
      {"current_layout", "-1", nullptr, 0, "Repairing configured current_layout '-1': not from 0 to 2; using 0.\n"},
      {"current_layout", "7", nullptr, 2, "Repairing configured current_layout '7': not from 0 to 2; using 2.\n"},
      {"group_status_display", "3", nullptr, 0,
       "Repairing configured group_status_display '3': not from 0 to 2; using 0.\n"},
      {"keypad_walking", "-2147483648", nullptr, 0,
       "Repairing configured keypad_walking '-2147483648': a switch keeps only its lowest bit; using 0.\n"},
      {"keypad_walking", "3", nullptr, 1,
       "Repairing configured keypad_walking '3': a switch keeps only its lowest bit; using 1.\n"},
      {"theme_bg_setting", "6", nullptr, 3, "Repairing configured theme_bg_setting '6': not from 0 to 5; using 3.\n"},
      {"automap_size", "401", nullptr, 9,
       "Repairing configured automap_size '401': not an odd number from 5 to 49; using 9.\n"},
      {"automap_size", "4", nullptr, 9,
       "Repairing configured automap_size '4': not an odd number from 5 to 49; using 9.\n"},
      {"automap_size", "32", nullptr, 33,
       "Repairing configured automap_size '32': not an odd number from 5 to 49; using 33.\n"},
      {"automap_size", "50", nullptr, 9,
       "Repairing configured automap_size '50': not an odd number from 5 to 49; using 9.\n"},
      {"automap_size", "5", nullptr, 5, nullptr},
      {"automap_size", "49", nullptr, 49, nullptr},
      {"input_height", "801", nullptr, 48, "Repairing configured input_height '801': not from 24 to 800; using 48.\n"},
      {"channel_window_height", "9", nullptr, 25,
       "Repairing configured channel_window_height '9': not from 10 to 80; using 25.\n"},
      {"channel_window_height", "80", nullptr, 80, nullptr},
      {"font_colors_setting", "4", nullptr, 0,
       "Repairing configured font_colors_setting '4': not from 0 to 3; using 0.\n"},
      {"automap_docked", "2", nullptr, 0,
       "Repairing configured automap_docked '2': a switch keeps only its lowest bit; using 0.\n"},
      {"uuid_create_time", "-1", &uuid_create_time, 0,
       "Repairing configured uuid_create_time '-1': not from 0 to 2147483647; using 0.\n"},
      {"last_voting_time", "-2147483648", &last_voting_time, 0,
       "Repairing configured last_voting_time '-2147483648': not from 0 to 2147483647; using 0.\n"},
      {"last_voting_reminder_time", "-5", &last_voting_reminder_time, 0,
       "Repairing configured last_voting_reminder_time '-5': not from 0 to 2147483647; using 0.\n"},
      {"last_voting_time", "0", &last_voting_time, 0, nullptr},
      {"last_voting_reminder_time", "2147483647", &last_voting_reminder_time, 2147483647, nullptr},
      {"voting_reminders", "-3", &voting_reminders, 1,
       "Repairing configured voting_reminders '-3': a switch keeps only its lowest bit; using 1.\n"},
      {"voting_reminders", "2", &voting_reminders, 0,
       "Repairing configured voting_reminders '2': a switch keeps only its lowest bit; using 0.\n"},
      {"voting_reminders", "0", &voting_reminders, 0, nullptr},
      {"system_audio_enable", "2", &DConfig::get_list().system_audio_enable, 0,
       "Repairing configured system_audio_enable '2': a switch keeps only its lowest bit; using 0.\n"},
      {"system_audio_enable", "-1", &DConfig::get_list().system_audio_enable, 1,
       "Repairing configured system_audio_enable '-1': a switch keeps only its lowest bit; using 1.\n"},
      {"system_audio_enable", "0", &DConfig::get_list().system_audio_enable, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.text);
    const std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
    const std::string path = c.system_value ? dir.file("yorvane.cfg") : char_file("Arlen");
    ASSERT_TRUE(write_file(path, c.system_value ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                  "<system_config_list>\n" + element + "\n</system_config_list>\n"
                                                : "<single_config>\n<name>Arlen</name>\n" + element +
                                                      "\n</single_config>\n"));
    const size_t logged_before = log.text().size();
    restart();
    DConfig* record = DConfig::get_or_load("Arlen");
    const std::string said = log.text().substr(logged_before);
    if (c.system_value) {
      EXPECT_EQ(c.used, *c.system_value);
    } else {
      ASSERT_NE(nullptr, record);
      dconfig_setting setting = cfg_setting_count;
      ASSERT_TRUE(setting_named(c.element, &setting));
      EXPECT_EQ(c.used, record->value(setting));
    }
    if (c.line) {
      EXPECT_NE(std::string::npos, said.find(c.line)) << said;
    } else {
      EXPECT_EQ(std::string::npos, said.find("configured")) << said;
    }
    DConfig::get_list().current_char_cfg = record ? record : named("Arlen");
    ASSERT_EQ(1, DConfig::save_system_config_file());
    EXPECT_NE(std::string::npos, read_file(path).find(std::string("<") + c.element + ">" + std::to_string(c.used) +
                                                      "</" + c.element + ">"))
        << read_file(path);
    fs::remove(char_file("Arlen"));
  }
}

// A refused value is logged under the element's name as the client knows
// it, never under the file's start tag, which may hold anything after the
// name: a terminal's control bytes, or a line feed that would start a log
// line of the file's making.
TEST_F(ConfigFilesTest, RefusedValuesAreLoggedUnderTheElementsOwnName)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  const std::string any_int = "not a whole number from -2147483648 to 2147483647; using ";
  const std::string font_default = std::to_string(DConfig().font_size);
  const std::string too_long(1000, 'u');
  struct {
    const char* where;  // "system", "character" or "popup"
    std::string tag;    // the start and end tags' text
    std::string value;
    std::string line;
  } cases[] = {
      {"system", "game_server &#27;[2J&#155;", "bad",
       "Ignoring configured game_server 'bad': expected host:port.\n"},
      {"system", "web_host&#10;FORGED settings line", "bad",
       "Ignoring configured web_host 'bad': expected host:port.\n"},
      {"system", "last_voting_time&#9;&#27;[2J", "12x",
       "Ignoring configured last_voting_time '12x': not a whole number from 0 to 2147483647; using 0.\n"},
      {"system", "VOTE_MENU3_URL&#10;FORGED settings line", too_long,
       "Ignoring configured vote_menu3_url '" + log_quoted(too_long) + "': longer than 999 characters.\n"},
      {"system", "packet_password &#155;", "bad\x01",
       "Ignoring configured packet_password 'bad\\x01': a byte outside 32-126"},
      {"character", "input_height &#27;[2J&#10;FORGED settings line", "many",
       "Ignoring configured input_height 'many': " + any_int + "48.\n"},
      {"character", "LOCAL_ECHO&#10;FORGED settings line", "on",
       "Ignoring configured local_echo 'on': " + any_int + "1.\n"},
      {"character", "font_size&#10;FORGED settings line", "1000",
       "Repairing configured font_size '1000': not from 2 to 150; using " + font_default + ".\n"},
      {"character", "use_new_layout &#155;", "x", "Ignoring configured use_new_layout 'x': " + any_int + "0.\n"},
      {"popup", "x&#10;FORGED settings line", "99999", "Repairing configured x '99999': not from -8192 to 8192; "
                                                            "using 48.\n"},
      {"popup", "name &#27;[2J&#10;FORGED settings line", std::string(100, 'n'),
       "Ignoring configured name '" + std::string(100, 'n') + "': longer than 99 characters.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string element = "<" + c.tag + ">" + c.value + "</" + c.tag + ">";
    const std::string where = c.where;
    if (where == "system")
      ASSERT_TRUE(write_file(dir.file("yorvane.cfg"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                      "<system_config_list>\n" + element +
                                                          "\n</system_config_list>\n"));
    else
      ASSERT_TRUE(write_file(char_file("Arlen"),
                             "<single_config>\n<name>Arlen</name>\n" +
                                 (where == "popup" ? "<popup_window_list><single_popup_window>" + element +
                                                         "</single_popup_window></popup_window_list>"
                                                   : element) +
                                 "\n</single_config>\n"));
    const size_t logged_before = log.text().size();
    restart();
    DConfig::get_or_load("Arlen");
    const std::string said = log.text().substr(logged_before);
    EXPECT_NE(std::string::npos, said.find(c.line)) << said;
    fs::remove(dir.file("yorvane.cfg"));
    fs::remove(char_file("Arlen"));
  }
  const std::string said = log.text();
  for (unsigned char b : said)
    ASSERT_TRUE(b == '\t' || b == '\n' || (b >= 32 && b <= 126)) << "byte " << int(b) << " in " << said;
  EXPECT_EQ(std::string::npos, said.find("\nFORGED")) << said;
}

// A settings or character file far larger than the client writes is
// refused unread, and kept aside before the first save like any file the
// client cannot read; one of the largest size taken is read.
TEST_F(ConfigFilesTest, FileLargerThanTheBoundIsRefusedUnreadAndKept)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  fs::create_directory(dir.file("char_configs"));
  const std::string system_text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                  "<game_server>far.example:4000</game_server>\n</system_config_list>\n";
  const std::string character_text = "<single_config>\n<name>Arlen</name>\n<input_height>77</input_height>\n"
                                     "</single_config>\n";
  for (const off_t size : {off_t(CONFIG_FILE_SIZE_LIMIT), off_t(CONFIG_FILE_SIZE_LIMIT) + 1, off_t(1) << 32}) {
    SCOPED_TRACE(size);
    const bool refused = size > CONFIG_FILE_SIZE_LIMIT;
    fs::remove(dir.file("yorvane.cfg.bad"));
    fs::remove(char_file("Arlen") + ".bad");
    // A file taken is filled out with line feeds, the blanks a file may
    // hold between elements. One refused is sparse past the text: it is
    // never read, and costs no disk.
    for (const auto& [path, text] : {std::make_pair(dir.file("yorvane.cfg"), system_text),
                                     std::make_pair(char_file("Arlen"), character_text)}) {
      ASSERT_TRUE(write_file(path, refused ? text : text + std::string(size - text.size(), '\n')));
      ASSERT_EQ(0, truncate(path.c_str(), size));
    }
    const size_t logged_before = log.text().size();
    restart();
    DConfig* record = DConfig::get_or_load("Arlen");
    const std::string said = log.text().substr(logged_before);
    EXPECT_EQ(refused ? 3020 : 4000, stored_server_settings().game_server.port);
    EXPECT_EQ(refused, record == nullptr);
    for (const std::string& path : {dir.file("yorvane.cfg"), char_file("Arlen")}) {
      const std::string line = "Unable to load config file '" + path + "': " + std::to_string(size) +
                               " bytes, more than the 4194304 a config file may hold.\n";
      EXPECT_EQ(refused, said.find(line) != std::string::npos) << said;
    }
    if (!record)
      DConfig::get_list().current_char_cfg = named("Arlen");
    ASSERT_EQ(1, DConfig::save_system_config_file());
    for (const std::string& path : {dir.file("yorvane.cfg"), char_file("Arlen")}) {
      EXPECT_EQ(refused, fs::exists(path + ".bad")) << path;
      if (refused) {
        EXPECT_EQ(uintmax_t(size), fs::file_size(path + ".bad")) << path;
      }
    }
  }
}

// Elements nested deeper than the reader's bound make a file unreadable,
// closed or not: the file is kept aside before the first save. What was read
// before the fault stays in use and is saved, each value read strictly.
TEST_F(ConfigFilesTest, FileNestedDeeperThanTheReaderGoesIsUnreadable)
{
  fs::create_directory(dir.file("char_configs"));
  std::string deep;
  for (int i = 0; i < 10000; ++i)
    deep += "<a>";
  for (int i = 0; i < 10000; ++i)
    deep += "</a>";
  const std::string system_text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
                                  "<game_server>far.example:4000</game_server>\n" +
                                  deep + "\n<ca_file>/after/the/fault.pem</ca_file>\n</system_config_list>\n";
  const std::string character_text = "<single_config>\n<name>Arlen</name>\n<input_height>77</input_height>\n" +
                                     deep + "\n<automap_size>12</automap_size>\n</single_config>\n";
  ASSERT_TRUE(write_file(dir.file("yorvane.cfg"), system_text));
  ASSERT_TRUE(write_file(char_file("Arlen"), character_text));
  restart();
  EXPECT_EQ("far.example", stored_server_settings().game_server.host);
  EXPECT_EQ("", stored_server_settings().ca_file);
  DConfig* record = DConfig::get_or_load("Arlen");
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(77, record->value(cfg_input_height));
  EXPECT_EQ(9, record->value(cfg_automap_size));
  DConfig::get_list().current_char_cfg = record;
  ASSERT_EQ(1, DConfig::save_system_config_file());
  EXPECT_EQ(system_text, read_file(dir.file("yorvane.cfg.bad")));
  EXPECT_EQ(character_text, read_file(char_file("Arlen") + ".bad"));
  EXPECT_NE(std::string::npos, read_file(dir.file("yorvane.cfg")).find("<game_server>far.example:4000<"));
  EXPECT_NE(std::string::npos, read_file(char_file("Arlen")).find("<input_height>77<"));
}

// Something at "char_configs" that is no real directory takes no character
// file, and each save says why in the words that fit it, at the starting
// level. A linked folder is still read.
TEST_F(ConfigFilesTest, CharConfigsThatIsNoDirectoryIsNamedForWhatItIs)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  temp_dir outside;
  fs::create_directory(outside.file("chars"));
  write_file(outside.file("chars/Arlen.cfg"),
             "<single_config>\n<name>Arlen</name>\n<input_height>61</input_height>\n</single_config>\n");
  const std::string where = dir.file("char_configs");
  struct {
    const char* name;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"link to a directory", [&] { symlink(outside.file("chars").c_str(), where.c_str()); },
       "' is a link, and the client writes into no linked folder.\n"},
      {"link to nothing", [&] { symlink(outside.file("none").c_str(), where.c_str()); },
       "' is a link, and the client writes into no linked folder.\n"},
      {"FIFO", [&] { mkfifo(where.c_str(), 0600); }, "' is not a directory.\n"},
      {"regular file", [&] { write_file(where, "x"); }, "' is not a directory.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DConfig::reset_all_for_tests();
    fs::remove(where);
    c.make();
    DConfig* record = DConfig::get_or_load("Arlen");
    if (std::string(c.name) == "link to a directory") {
      ASSERT_NE(nullptr, record);
      EXPECT_EQ(61, record->value(cfg_input_height));
    } else {
      record = named("Arlen");
    }
    const size_t logged_before = log.text().size();
    EXPECT_EQ(0, record->save_char_config_file());
    const std::string said = log.text().substr(logged_before);
    EXPECT_NE(std::string::npos, said.find("Unable to save config file '" + char_file("Arlen") + "': '" + where +
                                           c.said))
        << said;
    EXPECT_EQ(std::string::npos, said.find("Unable to create directory")) << said;
  }
}

// A FIFO (or anything but a regular file) at a settings file's name holds no
// settings: start-up passes it over at once instead of waiting for a writer,
// and the next save puts a regular file in its place.
TEST_F(ConfigFilesTest, AFifoInPlaceOfASettingsFileIsPassedOverWithoutWaiting)
{
  fs::create_directory(dir.file("char_configs"));
  for (const std::string& path : {dir.file("yorvane.cfg"), char_file("Arlen"), dir.file("Arlen.cfg")})
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600)) << path;
  ASSERT_EQ(0, exit_code_of_bounded_forked_call([] {
    load_system_config();
    return DConfig::get_or_load("Arlen") == nullptr ? 0 : 1;
  })) << "-1: the load waited on a FIFO";

  restart();
  ASSERT_NE(nullptr, DConfig::current());
  EXPECT_EQ(3020, stored_server_settings().game_server.port);
  DConfig::get_list().current_char_cfg = named("Arlen");
  ASSERT_EQ(1, DConfig::save_system_config_file());
  for (const std::string& path : {dir.file("yorvane.cfg"), char_file("Arlen")}) {
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st)) << path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
  }
  EXPECT_FALSE(fs::exists(dir.file("yorvane.cfg.bad")));
}

// Every settings file is written to a fresh file and renamed onto its name,
// and "char_configs" must be a real directory: no link planted at any of
// these names (pointing at a file, at nothing, or at another directory)
// leads a write outside the configuration directory.
TEST_F(ConfigFilesTest, LinksPlantedAtTheSettingsNamesAreNeverWrittenThrough)
{
  temp_dir outside;
  const std::string victims[] = {outside.file("system.txt"), outside.file("arlen.txt")};
  for (const std::string& victim : victims)
    ASSERT_TRUE(write_file(victim, "precious"));
  fs::create_directory(dir.file("char_configs"));
  ASSERT_EQ(0, symlink(victims[0].c_str(), dir.file("yorvane.cfg").c_str()));
  ASSERT_EQ(0, symlink(victims[1].c_str(), char_file("Arlen").c_str()));
  ASSERT_EQ(0, symlink(outside.file("made-for-brisk").c_str(), char_file("Brisk").c_str()));
  DConfig::get_list().current_char_cfg = named("Arlen");
  named("Brisk");
  ASSERT_EQ(1, DConfig::save_system_config_file());
  for (const std::string& victim : victims)
    EXPECT_EQ("precious", read_file(victim)) << victim;
  EXPECT_FALSE(fs::exists(outside.file("made-for-brisk")));
  for (const std::string& path : {dir.file("yorvane.cfg"), char_file("Arlen"), char_file("Brisk")}) {
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st)) << path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
  }

  // A linked "char_configs", to a directory or to nothing: no character
  // file is saved, nothing appears where it points, the system file still is
  // (and the save, missing the character's files, does not report success).
  fs::remove_all(dir.file("char_configs"));
  fs::create_directory(outside.file("chars"));
  for (const std::string& target : {outside.file("chars"), outside.file("no-such-dir")}) {
    SCOPED_TRACE(target);
    fs::remove(dir.file("char_configs"));
    ASSERT_EQ(0, symlink(target.c_str(), dir.file("char_configs").c_str()));
    EXPECT_EQ(0, DConfig::current()->save_char_config_file());
    fs::remove(dir.file("yorvane.cfg"));
    EXPECT_EQ(0, DConfig::save_system_config_file());
    EXPECT_TRUE(fs::is_regular_file(dir.file("yorvane.cfg")));
    EXPECT_TRUE(fs::is_empty(outside.file("chars")));
    EXPECT_FALSE(fs::exists(outside.file("no-such-dir")));
  }
}

TEST(CharacterFileName, OnlyPlainNamesMayNameAFile)
{
  EXPECT_TRUE(is_safe_character_file_name("Arlen"));
  EXPECT_TRUE(is_safe_character_file_name("a-b_9"));
  EXPECT_TRUE(is_safe_character_file_name(std::string(64, 'a').c_str()));
  const std::string too_long(65, 'a');
  const char* refused[] = {nullptr, "", "../x", "a/b", ".hidden", "a b", "a.b", "\xe9t\xe9", too_long.c_str()};
  for (const char* name : refused)
    EXPECT_FALSE(is_safe_character_file_name(name)) << (name ? name : "(null)");
}

TEST(ServerSettings, HostAndPortParsing)
{
  struct parse_case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const parse_case cases[] = {
      {"example.org:4000", true, "example.org", 4000}, {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"onlyhost", false, "localhost", 3020},         {"host:", false, "localhost", 3020},
      {":4000", false, "localhost", 3020},            {"host:0", false, "localhost", 3020},
      {"host:65536", false, "localhost", 3020},       {"host:12x", false, "localhost", 3020},
      {"a b:4000", false, "localhost", 3020},         {"", false, "localhost", 3020},
      {"host:+3020", false, "localhost", 3020},       {"host: 3020", false, "localhost", 3020},
      {"host:3020:1", false, "localhost", 3020},      {"host:-1", false, "localhost", 3020},
      {"host:65535", true, "host", 65535},            {"host:3020 ", false, "localhost", 3020},
      {"my<x>host:4000", true, "my<x>host", 4000},    {"h/st:4000", false, "localhost", 3020},
      {"caf\xe9:4000", false, "localhost", 3020},     {"tab\there:4000", false, "localhost", 3020},
      {"host:0000003020", true, "host", 3020},        {"host:99999999999999999999", false, "localhost", 3020},
      {"host:-3020", false, "localhost", 3020},       {"host:4294970316", false, "localhost", 3020},
  };
  for (const parse_case& c : cases) {
    host_and_port value{"localhost", 3020};
    EXPECT_EQ(c.ok, parse_host_and_port(c.text, &value)) << c.text;
    EXPECT_EQ(c.host, value.host) << c.text;
    EXPECT_EQ(c.port, value.port) << c.text;
  }
  // The environment's form takes a bare host too, with the port it is given.
  for (const parse_case& c : cases) {
    host_and_port value{"localhost", 3020};
    const bool bare = std::string(c.text) == "onlyhost";
    EXPECT_EQ(c.ok || bare, parse_host_or_host_and_port(c.text, 80, &value)) << c.text;
    EXPECT_EQ(bare ? "onlyhost" : c.host, value.host) << c.text;
    EXPECT_EQ(bare ? 80 : c.port, value.port) << c.text;
  }
}

TEST(ServerSettings, EnvironmentOverridesWithoutChangingTheStoredValues)
{
  stored_server_settings() = server_settings();
  EXPECT_EQ("localhost", effective_server_settings().game_server.host);
  EXPECT_EQ(3020, effective_server_settings().game_server.port);
  EXPECT_EQ("grevorn", effective_server_settings().packet_password);
  setenv("TAVLIN_SERVER", "127.0.0.1:4555", 1);
  setenv("TAVLIN_WEB_HOST", "web.local:8000", 1);
  setenv("TAVLIN_CA_FILE", "/tmp/extra.pem", 1);
  const server_settings effective = effective_server_settings();
  unsetenv("TAVLIN_SERVER");
  unsetenv("TAVLIN_WEB_HOST");
  unsetenv("TAVLIN_CA_FILE");
  EXPECT_EQ("127.0.0.1", effective.game_server.host);
  EXPECT_EQ(4555, effective.game_server.port);
  EXPECT_EQ("web.local", effective.web_host.host);
  EXPECT_EQ(8000, effective.web_host.port);
  EXPECT_EQ("/tmp/extra.pem", effective.ca_file);
  EXPECT_EQ(3020, stored_server_settings().game_server.port);
}

// A refused variable's value is quoted like any text from outside: in the
// web host's log line, and in the game server's refusal, which start-up
// prints to standard error and every connect to the window.
TEST(ServerSettings, RefusedEnvironmentValueIsQuoted)
{
  stored_server_settings() = server_settings();
  log_capture log;
  setenv("TAVLIN_WEB_HOST", "far\x1b[2J:+1\nforged", 1);
  setenv("TAVLIN_SERVER", "near\x1b[2J\x9b:+1\nforged", 1);
  const server_settings effective = effective_server_settings();
  const host_and_port web_host = web_host_for_use();
  const std::string refusal = game_server_environment_refusal();
  unsetenv("TAVLIN_WEB_HOST");
  unsetenv("TAVLIN_SERVER");
  EXPECT_EQ(server_settings().web_host.host, effective.web_host.host);
  EXPECT_EQ(server_settings().web_host.host, web_host.host);
  EXPECT_TRUE(log.contains("Ignoring TAVLIN_WEB_HOST 'far\\x1b[2J:+1\\x0aforged': expected host:port.\n"))
      << log.text();
  EXPECT_FALSE(log.contains("\x1b"));
  EXPECT_EQ("TAVLIN_SERVER 'near\\x1b[2J\\x9b:+1\\x0aforged' is not a valid host:port (for example "
            "localhost:3020): not connecting.",
            refusal);
  EXPECT_EQ(refusal, effective.game_server_refusal);
}

}  // namespace

namespace {

// A refused TAVLIN_WEB_HOST is logged by each use of the web host, once,
// and never by the settings' other readers (the caption reads them at every
// repaint); the stored web host is used instead.
TEST(ServerSettings, ARefusedWebHostIsLoggedOncePerUse)
{
  stored_server_settings() = server_settings();
  stored_server_settings().web_host = {"web.example.org", 8081};
  const debug_level_guard level(1);
  for (const char* value : {"", "[::1]:8080", "web.local:0"}) {
    SCOPED_TRACE(value);
    const std::string line = std::string("Ignoring TAVLIN_WEB_HOST '") + value + "': expected host:port.\n";
    log_capture log;
    setenv("TAVLIN_WEB_HOST", value, 1);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(8081, effective_server_settings().web_host.port);
    EXPECT_EQ("", log.text());
    const host_and_port first = web_host_for_use();
    EXPECT_EQ(line, log.text());
    const host_and_port second = web_host_for_use();
    unsetenv("TAVLIN_WEB_HOST");
    EXPECT_EQ(line + line, log.text());
    EXPECT_EQ("web.example.org", first.host);
    EXPECT_EQ(8081, first.port);
    EXPECT_EQ("web.example.org", second.host);
  }
  stored_server_settings() = server_settings();
}

// A variable replaces the stored host and its port together: a bare host
// takes the built-in port (game 3020, web 80), never the stored host's port.
// A relative TAVLIN_CA_FILE is a file of the directory the client started
// in, whichever directory it runs in later.
TEST(ServerSettings, BareHostsAndRelativeCertificateFilesFromTheEnvironment)
{
  stored_server_settings() = server_settings();
  stored_server_settings().game_server = {"example.org", 4000};
  stored_server_settings().web_host = {"web.example.org", 8081};
  setenv("TAVLIN_SERVER", "otherhost", 1);
  setenv("TAVLIN_WEB_HOST", "web.local", 1);
  server_settings effective = effective_server_settings();
  EXPECT_EQ("otherhost", effective.game_server.host);
  EXPECT_EQ(3020, effective.game_server.port);
  EXPECT_EQ("web.local", effective.web_host.host);
  EXPECT_EQ(80, effective.web_host.port);
  unsetenv("TAVLIN_SERVER");
  unsetenv("TAVLIN_WEB_HOST");

  temp_dir start;
  char* before = getcwd(nullptr, 0);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(0, chdir(start.path().c_str()));
  remember_start_directory();
  temp_dir elsewhere;  // where the client runs later (its configuration directory)
  ASSERT_EQ(0, chdir(elsewhere.path().c_str()));
  // The working directory as the system reports it (links resolved).
  const std::string real_start = fs::canonical(start.path()).string();
  const struct {
    const char* given;
    std::string used;
  } cases[] = {
      {"ca.pem", real_start + "/ca.pem"},
      {"certs/ca.pem", real_start + "/certs/ca.pem"},
      {"../ca.pem", real_start + "/../ca.pem"},
      {"/etc/ssl/extra.pem", "/etc/ssl/extra.pem"},
  };
  for (const auto& c : cases) {
    setenv("TAVLIN_CA_FILE", c.given, 1);
    EXPECT_EQ(c.used, effective_server_settings().ca_file) << c.given;
  }
  unsetenv("TAVLIN_CA_FILE");
  EXPECT_EQ("", effective_server_settings().ca_file);
  // The stored value is the user's own, relative to the configuration
  // directory where the client runs: left as it is.
  stored_server_settings().ca_file = "mine.pem";
  EXPECT_EQ("mine.pem", effective_server_settings().ca_file);

  ASSERT_EQ(0, chdir(before));
  remember_start_directory();
  std::free(before);
  stored_server_settings() = server_settings();
}

}  // namespace

namespace {

// A settings file is replaced without a copy only when all it held was
// taken into what the client keeps. One read only in part (cut, nested too
// deep, an element left unended), or holding what the client passed over
// (text outside its elements, an element the client does not know, a
// value it refused, a record of another name or a second record), is kept as "<file>.bad" byte
// for byte before the first save, whatever its place. A file at the old
// place ("<Name>.cfg" beside "yorvane.cfg") is read before "char_configs"
// at every start, so it never stays there: it goes once its record is
// safely moved, and is set aside when it was not read whole; then a file in
// "char_configs" that was read whole is the one used. A record nested in
// the system file (the older single-file layout) moves to "char_configs"
// only when that character has no file of its own. The blanks a file is
// laid out with, and the older keys the client drops, are no loss.
TEST_F(ConfigFilesTest, FileReadOnlyInPartIsKeptAndNeverLeftAtTheOldPlace)
{
  const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  auto record = [](const char* name, const std::string& settings) {
    return "<single_config>\n<name>" + std::string(name) + "</name>\n" + settings + "</single_config>\n";
  };
  auto system_file = [&](const std::string& inside) {
    return header + "<system_config_list>\n" + inside + "</system_config_list>\n";
  };
  const std::string current = "<curr_config>Tester</curr_config>\n";
  const std::string tester = record("Tester", "<input_height>77</input_height>\n");
  // A newer file of Tester's in "char_configs", and an older one.
  const std::string good = record("Tester", "<current_layout>0</current_layout>\n<automap_size>37</automap_size>\n"
                                            "<input_height>200</input_height>\n");
  const std::string older = record("Tester", "<current_layout>1</current_layout>\n<automap_size>33</automap_size>\n");
  const std::string stale = "<automap_size>11</automap_size>\n";
  const std::string kept_uuid = "<uuid>Kept-Uuid-1</uuid>\n";
  std::string cr_only = system_file(kept_uuid + current + tester);
  std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
  std::string deep;
  for (int i = 0; i < 40; ++i)
    deep += "<a>";
  for (int i = 0; i < 40; ++i)
    deep += "</a>";
  struct values {
    int layout, automap_size, input_height;
  };
  const values from_tester = {2, 9, 77}, from_good = {0, 37, 200}, from_older = {1, 33, 48}, defaults = {2, 9, 48};
  const std::string own = "char_configs/Tester.cfg", old_place = "Tester.cfg", system = "yorvane.cfg";
  temp_dir elsewhere;
  const std::string linked_file = elsewhere.file("Other.cfg");
  ASSERT_TRUE(write_file(linked_file, record("Other", "<automap_size>37</automap_size>\n")));
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> written;  // place (in the directory), content
    std::set<std::string> kept;  // the places kept as "<place>.bad"
    std::set<std::string> left;  // every file there after the first save, and after the next
    values used;                 // the character's values in use, and after a restart
    const char* who = "Tester";
    bool found = true;  // a file held the character's record
    const char* linked = nullptr;  // a place holding a link to a file of the character's elsewhere
    const char* uuid = nullptr;    // the identifier in use at both starts ("DFLT": a new default's)
  } cases[] = {
      {"system file cut inside a tag after the record",
       {{system, system_file(current + tester) + "PRECIOUS <junk"}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"character file cut inside a tag after the record",
       {{own, tester + "PRECIOUS <junk"}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file cut by a second '<' in a tag",
       {{own, tester + "<font<font>PRECIOUS-UNREAD</font>\n"}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"old-place file nested too deep after the record",
       {{old_place, tester + deep + "\n<font>PRECIOUS-UNREAD</font>\n"}},
       {old_place},
       {system, old_place + ".bad", own},
       from_tester},
      {"old-place file with an element left unended after the record",
       {{old_place, tester + "<kept_by_a_later_version>\n<font>PRECIOUS-UNREAD</font>\n"}},
       {old_place},
       {system, old_place + ".bad", own},
       from_tester},
      {"old-place file cut inside a tag after the record",
       {{old_place, tester + "PRECIOUS <junk"}},
       {old_place},
       {system, old_place + ".bad", own},
       from_tester},
      {"old-place file ending its read at a stray end tag",
       {{old_place, tester + "</single_config>\n<font>PRECIOUS-UNREAD</font>\n"}},
       {old_place},
       {system, old_place + ".bad", own},
       from_tester},
      {"old-place file holding another name's record",
       {{old_place, record("Arlen", "<input_height>77</input_height>\n")}},
       {old_place},
       {system, old_place + ".bad", own},
       defaults,
       "Tester",
       false},
      {"well-formed old-place file", {{old_place, tester}}, {}, {system, own}, from_tester},
      {"old-place file with a whole unknown element",
       {{old_place, tester + "<kept_by_a_later_version><font>1</font></kept_by_a_later_version>\n"}},
       {old_place},
       {system, old_place + ".bad", own},
       from_tester},
      // What the client passed over.
      {"character file with a line of plain text after its record",
       {{own, tester + "PRECIOUS-UNREAD notes\n"}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file with another name's record after its own",
       {{own, tester + record("Other", stale)}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file with a second record of its own name",
       {{own, tester + record("Tester", stale)}},
       {own},
       {system, own, own + ".bad"},
       {2, 11, 48}},
      {"character file with an element the client does not know",
       {{own, record("Tester", "<input_height>77</input_height>\n<kept_by_a_later_version>1</kept_by_a_later_version>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file with an unknown element in its popup window list",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list>\n<kept_by_a_later_version>1"
                               "</kept_by_a_later_version>\n</popup_window_list>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file with an unknown element in a popup window's place",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list>\n<single_popup_window><name>who"
                               "</name><columns>80</columns></single_popup_window>\n</popup_window_list>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file with plain text between its elements",
       {{system, system_file(current + "PRECIOUS-UNREAD notes\n" + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"system file with an element the client does not know",
       {{system, system_file(current + tester + "<kept_by_a_later_version>1</kept_by_a_later_version>\n")}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      // An element given twice where one value is kept: the last is used,
      // and the file is kept with the earlier one.
      {"character file giving input_height twice, in two cases",
       {{own, record("Tester", "<input_height>200</input_height>\n<INPUT_HEIGHT>77</INPUT_HEIGHT>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file giving its name twice",
       {{own, record("Tester", "<name>Tester</name>\n<input_height>77</input_height>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file giving a popup window's x twice",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list>\n<single_popup_window><name>who"
                               "</name><x>1</x><x>2</x></single_popup_window>\n</popup_window_list>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file giving uuid twice",
       {{system, system_file(current + "<uuid>PRECIOUS</uuid>\n<uuid>notes</uuid>\n" + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"older record nested in the system file giving input_height twice",
       {{system, system_file(current + record("Tester", "<input_height>200</input_height>\n"
                                                        "<input_height>77</input_height>\n"))}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"system file with an element beside its list",
       {{system, system_file(current + tester) + "<kept_by_a_later_version>1</kept_by_a_later_version>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      // A value refused for what it holds: the default takes its place, and
      // the file's value is kept in the copy.
      {"character file with a value longer than its field",
       {{own, record("Tester", "<input_height>77</input_height>\n<font>" + std::string(10000, 'f') + "</font>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file with a number that is not one",
       {{own, record("Tester", "<input_height>77</input_height>\n<automap_size>PRECIOUS</automap_size>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file with a game server that is not host:port",
       {{system, system_file(current + "<game_server>PRECIOUS notes</game_server>\n" + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"system file with a uuid that is not one word",
       {{system, system_file(current + "<uuid>PRECIOUS notes</uuid>\n" + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      {"system file with the older keys the client drops, laid out with CR LF",
       {{system, header + "<system_config_list>\r\n\t<curr_config>Tester</curr_config>\r\n"
                          "<bootloader_version>3</bootloader_version>\r\n"
                          "<autoupdate_executable1_state>1</autoupdate_executable1_state>\r\n"
                          "<AUTOUPDATE_EXECUTABLE2_STATE>0</AUTOUPDATE_EXECUTABLE2_STATE>\r\n" +
                          tester + "</system_config_list>\r\n\r\n"}},
       {},
       {system, own},
       from_tester},
      // An old-place file not read whole never wins over a good one.
      {"old-place file with plain text after its record beside a good one in char_configs",
       {{old_place, tester + "PRECIOUS-UNREAD notes\n"}, {own, good}},
       {old_place},
       {system, old_place + ".bad", own},
       from_good},
      {"old-place file cut short beside a good one in char_configs",
       {{old_place, older.substr(0, older.find("</single_config>"))}, {own, good}},
       {old_place},
       {system, old_place + ".bad", own},
       from_good},
      {"old-place file holding another name's record beside a good one in char_configs",
       {{old_place, record("Arlen", stale)}, {own, good}},
       {old_place},
       {system, old_place + ".bad", own},
       from_good},
      {"well-formed old-place file beside one in char_configs",
       {{old_place, older}, {own, good}},
       {own},
       {system, own, own + ".bad"},
       from_older},
      {"old-place file and the one in char_configs both cut",
       {{old_place, older + "PRECIOUS <junk"}, {own, good + "PRECIOUS <junk"}},
       {old_place, own},
       {system, old_place + ".bad", own, own + ".bad"},
       from_older},
      // A nested record never replaces a file of its character's.
      {"older record nested in the system file beside its character's file in char_configs",
       {{system, system_file(record("Other", stale))},
        {"char_configs/Other.cfg", record("Other", "<automap_size>37</automap_size>\n<input_height>200</input_height>\n")}},
       {system},
       {system, system + ".bad", "char_configs/Other.cfg"},
       {2, 37, 200},
       "Other"},
      {"older record of the current character nested in the system file beside its file in char_configs",
       {{system, system_file(current + record("Tester", stale))}, {own, good}},
       {system},
       {system, system + ".bad", own},
       from_good},
      {"older record nested in the system file beside a file at the old place",
       {{system, system_file(current + record("Tester", stale))}, {old_place, older}},
       {system},
       {system, system + ".bad", own},
       from_older},
      {"older record nested in the system file with no file of its own",
       {{system, system_file(current + tester)}},
       {},
       {system, own},
       from_tester},
      {"older record with no name nested in the system file",
       {{system, system_file(current + "<single_config>\n" + stale + "</single_config>\n" + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      // A link at the character's name is read through: the file it leads
      // to wins as any file there does (the save then puts a file of the
      // client's own in the link's place, never writing through it).
      {"older record nested in the system file beside a link at its character's file in char_configs",
       {{system, system_file(record("Other", stale))}},
       {system},
       {system, system + ".bad", "char_configs/Other.cfg"},
       {2, 37, 48},
       "Other",
       true,
       "char_configs/Other.cfg"},
      {"two older records of one name nested in the system file",
       {{system, system_file(current + record("Tester", stale) + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester},
      // What XML lets a person write is read as XML reads it; what the client
      // does not write back (a comment, a DOCTYPE) is kept in the copy.
      {"character file with a comment inside its record",
       {{own, record("Tester", "<!-- map -->\n<automap_size>33</automap_size>\n<input_height>99</input_height>\n")}},
       {own},
       {system, own, own + ".bad"},
       {2, 33, 99}},
      {"system file with a comment inside its list",
       {{system, system_file("<!-- map -->\n" + kept_uuid + current + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file after a UTF-8 byte-order mark",
       {{system, "\xEF\xBB\xBF" + system_file(kept_uuid + current + tester)}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration gives no encoding",
       {{system, "<?xml version=\"1.0\"?>\n<system_config_list>\n" + kept_uuid + current + tester +
                     "</system_config_list>\n"}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration is written as XML allows but the client does not write it",
       {{system, "<?xml\tversion = '1.10'\nencoding\t=\t'latin_1.x-Y9' standalone='yes' \r\n?>\n"
                 "<system_config_list>\n" + kept_uuid + current + tester + "</system_config_list>\n"}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with CR-only line ends", {{system, cr_only}}, {}, {system, own}, from_tester, "Tester", true,
       nullptr, "Kept-Uuid-1"},
      {"system file with a DOCTYPE line",
       {{system, header + "<!DOCTYPE system_config_list>\n<system_config_list>\n" + kept_uuid + current + tester +
                     "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with an XML declaration", {{own, header + tester}}, {}, {system, own}, from_tester},
      // A CDATA section's text is written back escaped and reads back the
      // same: nothing is lost. One never closed cuts the file.
      {"system file with its uuid and a record's value in CDATA sections",
       {{system, system_file("<uuid><![CDATA[Kept-Uuid-1]]></uuid>\n" + current +
                             record("Tester", "<input_height><![CDATA[77]]></input_height>\n"))}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with a CDATA section never closed",
       {{own, record("Tester", "<input_height>77</input_height>\n<font><![CDATA[Sans 10</font>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file with an empty ca_file written <ca_file/>",
       {{system, system_file(kept_uuid + "<ca_file/>\n" + current + tester)}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with an empty popup window list written <popup_window_list/>",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list/>\n")}},
       {},
       {system, own},
       from_tester},
      {"system file with a uuid written with character references",
       {{system, system_file("<uuid>Kept&#x2D;Uuid&#45;1</uuid>\n" + current + tester)}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with a uuid holding a reference to NUL",
       {{system, system_file("<uuid>KEEP&#0;CUT</uuid>\n" + current + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "DFLT"},
      {"character file with a font holding a reference past 255",
       {{own, record("Tester", "<input_height>77</input_height>\n<font>Sans&#256;</font>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file with a second system_config_list",
       {{system, system_file(kept_uuid + current + tester) +
                     "<system_config_list>\n<uuid>Second-Uuid</uuid>\n</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      // An internal subset read by XML's grammar: a comment in it may hold a
      // lone quote or '>', a literal ']' or '>'; the values after it are used.
      {"system file with a DOCTYPE whose internal subset holds a comment with a quote and '>'",
       {{system, header +
                     "<!DOCTYPE system_config_list [\n"
                     "  <!-- don't edit > by hand -->\n"
                     "  <!ELEMENT system_config_list ANY>\n"
                     "  <!ENTITY server \"main.example:4000\">\n"
                     "]>\n<system_config_list>\n" +
                     kept_uuid + current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with a DOCTYPE whose internal subset holds literals and instructions with quotes, ']' and '>'",
       {{system, header +
                     "<!DOCTYPE system_config_list [\n"
                     "  <!-- ] -->\n"
                     "  <!ATTLIST uuid note CDATA '>]\"'>\n"
                     "  <!ENTITY server \"main > backup ] don't\">\n"
                     "  <?editor keep > 'this' ?>\n"
                     "]>\n<system_config_list>\n" +
                     kept_uuid + current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with a DOCTYPE naming an external subset whose literal holds '[' and '>'",
       {{system, header + "<!DOCTYPE system_config_list SYSTEM \"a[b>.dtd\">\n<system_config_list>\n" + kept_uuid +
                     current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      // White space inside tags is XML's layout: the file is read whole.
      {"system file with line feeds, CR LF and tabs inside its tags",
       {{system, header + "<system_config_list\r\n>\n<uuid\n>Kept-Uuid-1</uuid\r\n>\n<ca_file\t/>\n"
                          "<curr_config\t\r\n>Tester</curr_config >\n" +
                     tester + "</system_config_list\n>\n"}},
       {},
       {system, own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with white space inside its tags",
       {{own, "<single_config\n>\n<name\t>Tester</name\r\n>\n<input_height\r\n>77</input_height \t>\n"
              "<popup_window_list\n/>\n</single_config\r\n>\n"}},
       {},
       {system, own},
       from_tester},
      // Attributes are not kept: the values are used, the file kept.
      {"character file with an attribute on a setting",
       {{own, record("Tester", "<input_height>77</input_height>\n<automap_size unit=\"px\">33</automap_size>\n")}},
       {own},
       {system, own, own + ".bad"},
       {2, 33, 77}},
      {"system file with attributes on its list and a server",
       {{system, header + "<system_config_list version=\"2\">\n" + kept_uuid +
                     "<game_server note=\"main server\">a.example:4000</game_server>\n" + current + tester +
                     "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with an attribute laid out over lines",
       {{system, header + "<system_config_list>\n<uuid\n   note = 'from > the\tserver'\r\n>Kept-Uuid-1</uuid>\n" +
                     current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      // An end tag is the name of the element it closes, and no more: one
      // holding more, or naming another element, is not written back as
      // it was, and a declaration XML refuses is not either. The values
      // are used, and the file kept.
      {"system file with an end tag holding an attribute",
       {{system, system_file("<uuid>Kept-Uuid-1</uuid x=\"1\">\n" + current + tester)}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose list's end tag does not match its start",
       {{system, header + "<system_config_list>\n" + kept_uuid + current + tester + "</system_config_li&#x41;st>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration's version holds a blank",
       {{system, "<?xml version=\"1.0 \" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with a container's end tag holding a word",
       {{own, record("Tester",
                     "<input_height>77</input_height>\n<popup_window_list>\n</popup_window_list PRECIOUS>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file whose popup window list's end tag names another element",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list>\n</popup_window_lis>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"character file whose declaration's version holds a blank",
       {{own, "<?xml version='1.0 '?>\n" + tester}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      // A declaration XML's grammar refuses, and a name written with a
      // reference, which XML allows nowhere in a name.
      {"system file whose declaration's version is not 1. and digits",
       {{system, "<?xml version=\"abc\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration's standalone is maybe",
       {{system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"maybe\"?>\n<system_config_list>\n" +
                     kept_uuid + current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration gives its encoding before its version",
       {{system, "<?xml encoding=\"ISO-8859-1\" version=\"1.0\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration gives its version twice",
       {{system, "<?xml version=\"1.0\" version=\"1.0\"?>\n<system_config_list>\n" + kept_uuid + current + tester +
                     "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration has no blank between two values",
       {{system, "<?xml version=\"1.0\"encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      // A hand edit's blank line or note before the declaration, or a
      // declaration named in capitals: XML refuses them all, and the file
      // is still the client's own, its identifier among its values.
      {"system file whose declaration follows a blank line",
       {{system, "\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration follows a comment",
       {{system, "<!-- my settings -->\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" +
                     kept_uuid + current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file whose declaration is named in capitals",
       {{system, "<?XML version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n" + kept_uuid + current +
                     tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file whose declaration's standalone is maybe",
       {{own, "<?xml version='1.0' standalone='maybe'?>\n" + tester}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      {"system file with a reference in the identifier's end tag and the list's",
       {{system, header + "<system_config_list>\n<uuid>Kept-Uuid-1</uu&#105;d>\n" + current + tester +
                     "</system_config_&#108;ist>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"character file with a reference in a setting's start and end tags",
       {{own, record("Tester", "<input_height>77</input_height>\n<automap_si&#122;e>33</automap_&#x73;ize>\n")}},
       {own},
       {system, own, own + ".bad"},
       {2, 33, 77}},
      // A popup window place given twice is an element given twice.
      {"character file giving one popup window's place twice",
       {{own, record("Tester", "<input_height>77</input_height>\n<popup_window_list>\n"
                               "<single_popup_window><name>map</name><x>1</x></single_popup_window>\n"
                               "<single_popup_window><name>map</name><x>2</x></single_popup_window>\n"
                               "</popup_window_list>\n")}},
       {own},
       {system, own, own + ".bad"},
       from_tester},
      // All an editor may leave at once, in both files: each value is used,
      // and each file, holding what the client does not write back, is kept.
      {"both files with a byte-order mark, CR-only line ends, a DOCTYPE, a comment, references, CDATA, "
       "empty elements, attributes and white space inside tags",
       {{system, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r"
                 "<!DOCTYPE system_config_list [\r<!-- don't edit > by hand -->\r<!ENTITY e \"x\">\r]>\r"
                 "<!-- edited -->\r<system_config_list\tversion=\"2\"\n>\r<uuid>Kept&#45;Uuid-1</uuid\r>\r"
                 "<ca_file\t/>\r<curr_config><![CDATA[Tes]]>ter</curr_config >\r</system_config_list>\r"},
        {own, "\xEF\xBB\xBF<single_config>\r<!-- mine -->\r<name>Te&#115;ter</name>\r<font/>\r"
              "<automap_size\r\nunit='px'><![CDATA[33]]></automap_size>\r<input_height\t>77</input_height>\r"
              "</single_config>\r"}},
       {system, own},
       {system, system + ".bad", own, own + ".bad"},
       {2, 33, 77},
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      // The same, with the forms XML refuses that an editor may leave too: a
      // blank inside the declaration's version, end tags holding more than
      // their names, an end tag misspelt.
      {"both files edited by hand, with blanks in their declarations' versions and end tags written otherwise",
       {{system, "\xEF\xBB\xBF<?xml version=\"1.0 \" encoding=\"ISO-8859-1\"?>\r"
                 "<!DOCTYPE system_config_list [\r<!-- don't edit > by hand -->\r<!ENTITY e \"x\">\r]>\r"
                 "<!-- edited -->\r<system_config_list\tversion=\"2\"\n>\r<uuid>Kept&#45;Uuid-1</uuid\rx=\"1\">\r"
                 "<ca_file\t/>\r<curr_config><![CDATA[Tes]]>ter</curr_config >\r</system_config_li&#x41;st\t>\r"},
        {own, "\xEF\xBB\xBF<?xml version='1.0\t'?>\r<single_config>\r<!-- mine -->\r<name>Te&#115;ter</name>\r"
              "<font/>\r<automap_size\r\nunit='px'><![CDATA[33]]></automap_size unit='px'>\r"
              "<input_height\t>77</input_height\n>\r</single_config PRECIOUS>\r"}},
       {system, own},
       {system, system + ".bad", own, own + ".bad"},
       {2, 33, 77},
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
      {"system file with text on its declaration's line",
       {{system, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?> PRECIOUS-UNREAD notes\n<system_config_list>\n" +
                     kept_uuid + current + tester + "</system_config_list>\n"}},
       {system},
       {system, system + ".bad", own},
       from_tester,
       "Tester",
       true,
       nullptr,
       "Kept-Uuid-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    fs::create_directory(dir.file("char_configs"));
    for (const auto& [place, content] : c.written)
      ASSERT_TRUE(write_file(dir.file(place), content));
    if (c.linked) {
      ASSERT_EQ(0, symlink(linked_file.c_str(), dir.file(c.linked).c_str()));
    }
    restart();
    DConfig* record_read = DConfig::find_or_load(c.who);
    ASSERT_EQ(c.found, record_read != nullptr);
    if (!record_read)
      record_read = named(c.who);  // as a login does when no record could be read
    // What is in use, and what the next start must read back.
    std::string first_uuid;
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "first start" : "after a restart");
      if (start > 0) {
        restart();
        record_read = DConfig::find_or_load(c.who);
        ASSERT_NE(nullptr, record_read);
      }
      EXPECT_EQ(c.used.layout, record_read->value(cfg_current_layout));
      EXPECT_EQ(c.used.automap_size, record_read->value(cfg_automap_size));
      EXPECT_EQ(c.used.input_height, record_read->value(cfg_input_height));
      if (c.uuid && std::string(c.uuid) == "DFLT") {
        EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4)) << uuid;
        if (start > 0) {
          EXPECT_EQ(first_uuid, uuid);
        }
        first_uuid = uuid;
      } else if (c.uuid) {
        EXPECT_STREQ(c.uuid, uuid);
      }
      DConfig::get_list().current_char_cfg = record_read;
      ASSERT_EQ(1, DConfig::save_system_config_file());
      // The next start has nothing more to keep.
      EXPECT_EQ(c.left, files());
    }
    for (const auto& [place, content] : c.written) {
      if (c.kept.count(place)) {
        EXPECT_EQ(content, read_file(dir.file(place + ".bad"))) << place;
      }
    }
    if (c.linked) {
      EXPECT_EQ(record("Other", "<automap_size>37</automap_size>\n"), read_file(linked_file)) << "written through";
    }
  }
}

// The one line that tells of a kept file says why it was not read whole,
// the file's own text in it quoted.
TEST_F(ConfigFilesTest, KeptFileIsLoggedWithWhyItWasNotReadWhole)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  const std::string tester = "<single_config>\n<name>Tester</name>\n</single_config>\n";
  const std::string own = "char_configs/Tester.cfg";
  const struct {
    std::vector<std::pair<std::string, std::string>> written;
    std::string kept;
    std::string why;
  } cases[] = {
      {{{own, tester + "notes\n"}}, own, "holds text outside its elements"},
      {{{own, "<single_config>\n<!-- map -->\n<name>Tester</name>\n</single_config>\n"}}, own,
       "holds a comment, a processing instruction or a DOCTYPE, which the client does not write back"},
      {{{own, "<?xml version=1.0?>\n" + tester}}, own, "has a bad XML declaration"},
      {{{"yorvane.cfg", header + "<system_config_list>\n</system_config_list>\n<system_config_list>\n"
                                 "</system_config_list>\n"}},
       "yorvane.cfg", "holds more than one system_config_list"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font>KEEP&#0;CUT</font>\n</single_config>\n"}}, own,
       "holds a value of font that the client could not keep"},
      {{{own, "<single_config>\n<name>Tester</name>\n<later&#27;[2J&#10;FORGED a=\"1\">1</later&#27;[2J&#10;FORGED>\n"
              "</single_config>\n"}},
       own, "holds an element the client does not know ('later\\x1b[2J\\x0aFORGED')"},
      {{{own, tester + "<single_config>\n<name>Other&#27;</name>\n</single_config>\n"}}, own,
       "holds a record of another name ('Other\\x1b')"},
      {{{own, tester + "<single_config>\n<name>Tester</name>\n</single_config>\n"}}, own,
       "holds more than one record of 'Tester'"},
      {{{own, tester + "<junk"}}, own,
       "ends inside a tag, a comment, a processing instruction, a DOCTYPE or a CDATA section"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font><![CDATA[Sans 10</font>\n</single_config>\n"}}, own,
       "ends inside a tag, a comment, a processing instruction, a DOCTYPE or a CDATA section"},
      {{{own, "<single_config>\n<![CDATA[notes]]>\n<name>Tester</name>\n</single_config>\n"}}, own,
       "holds text outside its elements"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font_size>9</font_size>\n<Font_Size>12</Font_Size>\n"
              "</single_config>\n"}},
       own, "holds font_size more than once, and only the last one is used"},
      {{{"yorvane.cfg", header + "<system_config_list>\n<curr_config>Tester</curr_config>\n"
                                 "<web_host>a:1</web_host>\n<web_host>b:2</web_host>\n</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "holds web_host more than once, and only the last one is used"},
      {{{own, "<single_config>\n<name>Tester</name>\n<automap_size\n unit=\"px\">33</automap_size>\n"
              "<input_height note='x'>77</input_height>\n</single_config>\n"}},
       own, "holds attributes, which the client does not write back (the first in 'automap_size')"},
      {{{own, "<single_config>\n<name>Tester</name>\n<popup_window_list>\n<single_popup_window><name>map&#27;"
              "</name><x>1</x></single_popup_window>\n<single_popup_window><name>map&#27;</name><x>2</x>"
              "</single_popup_window>\n</popup_window_list>\n</single_config>\n"}},
       own, "holds the popup window place of 'map\\x1b' more than once, and only the first one is used"},
      {{{own, "<single_config>\n<name>Tester</name>\n"}}, own, "ends before all its elements are closed"},
      {{{own, "<single_config>\n<name>Tester</name>\n<input_height>77</input_height\n x=\"1\">\n"
              "</single_config>\n"}},
       own,
       "holds an end tag with more than its name, which the client does not write back (the first in 'input_height')"},
      {{{"yorvane.cfg", "<?xml version=\"1.0 \"?>\n<system_config_list>\n<curr_config>Tester</curr_config>\n"
                        "</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "has a bad XML declaration"},
      {{{"yorvane.cfg", "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<system_config_list>\n"
                        "<curr_config>Tester</curr_config>\n</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "has a bad XML declaration"},
      {{{"yorvane.cfg", "\n\n<?xml version=\"1.0\"?>\n<system_config_list>\n<curr_config>Tester</curr_config>\n"
                        "</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "has a bad XML declaration"},
      {{{own, "<?xml encoding='ISO-8859-1' version='1.0'?>\n" + tester}}, own, "has a bad XML declaration"},
      {{{"yorvane.cfg", header + "<system_config_list>\n<curr_config>Tester</curr_&#99;onfig>\n"
                                 "</system_config_&#108;ist>\n"},
        {own, tester}},
       "yorvane.cfg",
       "holds a tag name written with a reference, which the client does not write back (the first in "
       "'curr_config')"},
      {{{own, "<single_config>\n<name>Tester</name>\n<fo&#27;[2J&#10;nt>Sans 10</fo&#27;[2J&#10;nt>\n"
              "</single_config>\n"}},
       own, "holds an element the client does not know ('fo\\x1b[2J\\x0ant')"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font>Sans 10</f&#111;nt>\n</single_config>\n"}}, own,
       "holds a tag name written with a reference, which the client does not write back (the first in 'font')"},
      // A name inside an element the client drops is told as any other.
      {{{"yorvane.cfg", header + "<system_config_list>\n<curr_config>Tester</curr_config>\n<bootloader_version>"
                                 "<a&#27;[2J&#10;FORGED>1</a&#27;[2J&#10;FORGED></bootloader_version>\n"
                                 "</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg",
       "holds a tag name written with a reference, which the client does not write back (the first in "
       "'a\\x1b[2J\\x0aFORGED')"},
      // A misread is told, not what the loader missed after it (a list
      // never met, a record without its name).
      {{{"yorvane.cfg", header + "<system_config_list\x0b>\n<curr_config>Tester</curr_config>\n"
                                 "</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "holds a tag with a byte outside 32-126 that is no blank, tab or line end"},
      {{{"yorvane.cfg", header + "<!DOCTYPE system_config_list [ <!-- never closed\n<system_config_list>\n"
                                 "<curr_config>Tester</curr_config>\n</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "ends inside a tag, a comment, a processing instruction, a DOCTYPE or a CDATA section"},
      {{{own, "<single_config>\n<name<name>Tester</name>\n</single_config>\n"}}, own,
       "holds a tag cut short by a '<'"},
      {{{"yorvane.cfg", header + "<system_config_list>\n<curr_config>Tester</curr_config>\n"
                                 "</system_config_li&#x41;&#27;st>\n"},
        {own, tester}},
       "yorvane.cfg", "holds an end tag that does not match its start tag ('system_config_liA\\x1bst')"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font>Sans 10</fnot>\n</single_config>\n"}}, own,
       "holds an end tag that does not match its start tag ('fnot')"},
      {{{own, "<single_config>\n<name>Tester</name>\n<font>Sans 10</fon&#27;[2J&#10;FORGED>\n</single_config>\n"}},
       own, "holds an end tag that does not match its start tag ('fon\\x1b[2J\\x0aFORGED')"},
      {{{own, ""}}, own, "holds no record of its character"},
      // Of two things left out, the first is told.
      {{{own, "<single_config>\n<name>Tester</name>\n<later>1</later>\n</single_config>\n"
              "<single_config>\n<name>Other</name>\n</single_config>\n"}},
       own, "holds an element the client does not know ('later')"},
      {{{"yorvane.cfg", header + "<system_config_list>\n<curr_config>Tester</curr_config>\n" + tester +
                            "</system_config_list>\n"},
        {own, tester}},
       "yorvane.cfg", "holds an older record of 'Tester', whose own file is used instead"},
      {{{"Tester.cfg", tester}, {own, tester}}, own, "is replaced by the older file '" + dir.file("Tester.cfg") + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove_all(entry.path());
    fs::create_directory(dir.file("char_configs"));
    for (const auto& [place, content] : c.written)
      ASSERT_TRUE(write_file(dir.file(place), content));
    const size_t logged_before = log.text().size();
    restart();
    DConfig* record = DConfig::find_or_load("Tester");
    DConfig::get_list().current_char_cfg = record ? record : named("Tester");
    ASSERT_EQ(1, DConfig::save_system_config_file());
    const std::string said = log.text().substr(logged_before);
    const std::string line = "The configuration file '" + dir.file(c.kept) + "' " + c.why + "; kept it as '" +
                             dir.file(c.kept) + ".bad' before saving.\n";
    EXPECT_NE(std::string::npos, said.find(line)) << said;
    EXPECT_EQ(said.find("; kept it as '"), said.rfind("; kept it as '")) << "one kept file, one line: " << said;
    EXPECT_EQ(std::string::npos, said.find('\x1b')) << said;
  }
}

// The configuration directory comes from HOME (or the start-up directory):
// the lines that name a settings file quote its path, so that a control
// byte in it neither reaches the terminal of whoever reads the log nor
// starts a line of its own.
TEST_F(ConfigFilesTest, SettingsFilePathsAreQuotedInTheLog)
{
  debug_log_capture log;
  const debug_level_guard level(2);
  const std::string folder = dir.file("cfg\x1b[2J\nFORGED");
  const std::string quoted = dir.file("cfg\\x1b[2J\\x0aFORGED");
  fs::create_directories(folder + "/char_configs");
  use_config_files_directory(folder.c_str());
  const std::string tester = "<single_config>\n<name>Tester</name>\n</single_config>\n";
  // A nested record beside its character's own file, an old-place file
  // beside one in char_configs, and a cut system file: each is named.
  ASSERT_TRUE(write_file(folder + "/yorvane.cfg", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                                  "<system_config_list>\n" + tester + "</system_config_list>\n<junk"));
  ASSERT_TRUE(write_file(folder + "/char_configs/Tester.cfg", tester));
  ASSERT_TRUE(write_file(folder + "/Tester.cfg", tester));
  // And a file past the size bound, refused unread.
  ASSERT_TRUE(write_file(folder + "/char_configs/Big.cfg", std::string(CONFIG_FILE_SIZE_LIMIT + 1, '\n')));
  restart();
  EXPECT_EQ(nullptr, DConfig::find_or_load("Big"));
  DConfig* record = DConfig::find_or_load("Tester");
  ASSERT_NE(nullptr, record);
  DConfig::get_list().current_char_cfg = record;
  ASSERT_EQ(1, DConfig::save_system_config_file());
  const std::string said = log.text();
  for (const std::string& line :
       {"The configuration file '" + quoted + "/yorvane.cfg' holds an older record of 'Tester', whose own file is "
        "used instead; kept it as '" + quoted + "/yorvane.cfg.bad' before saving.\n",
        "The configuration file '" + quoted + "/char_configs/Tester.cfg' is replaced by the older file '" + quoted +
            "/Tester.cfg'; kept it as '" + quoted + "/char_configs/Tester.cfg.bad' before saving.\n",
        "DConfig::get_or_load() - got old style per-char config file '" + quoted + "/Tester.cfg'.\n",
        "Unable to load config file '" + quoted + "/char_configs/Big.cfg': " +
            std::to_string(CONFIG_FILE_SIZE_LIMIT + 1) + " bytes, more than the " +
            std::to_string(CONFIG_FILE_SIZE_LIMIT) + " a config file may hold.\n"}) {
    EXPECT_NE(std::string::npos, said.find(line)) << line << said;
  }
  EXPECT_EQ(std::string::npos, said.find('\x1b')) << said;
  EXPECT_EQ(std::string::npos, said.find("\nFORGED")) << said;
}

}  // namespace
