// A guard against any log line that prints a server's text raw. At the
// highest debug level the test game server sends, over the real link, every
// tag word of the main window's dispatch table (and the numbered button
// words, and tags the parser refuses) with ESC, CR, LF, NUL and the
// one-byte control sequence introducer in every field, then more popups and
// more channels than the client keeps. Each field goes on after its line
// feed with FORGED: the whole debug log must hold no byte outside tab, line
// feed and 32-126, and no line that starts with FORGED. A NUL inside a
// field, after a part any reader would take, drops its tag whole: nothing
// the client keeps, saves or sends back holds that part.
#include "channel_list.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "networked_main_window.h"
#include "popup_geometry_bounds.h"
#include "quoted_server_text.h"
#include "vorn_channel_window.h"
#include "vorn_fkey_button.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_log.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "vorn_mw_tag_table.h"
#include "vorn_popup_button.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"
#include "vorn_text_button.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every debug line the client has is written at or below this level.
enum { HIGHEST_DEBUG_LEVEL = 3 };

// A name as a line of a tag holds it: the label, ESC sequences, CR, the
// one-byte control sequence introducer and BEL.
std::string hostile_name(const std::string& label) { return label + "\\e[2J\\e[31m\\r\\x9b[1m\\x07"; }

// Where a field holds a NUL: nowhere, at its end, or inside it after a
// part that any reader would take ("cut-" and the label).
enum field_nul { NO_NUL, NUL_LAST, NUL_INSIDE };

// What a reader that stops at a NUL would keep of a NUL_INSIDE field.
const char* const cut_mark = "cut-";

// One field of a tag as the server's "send" writes it: a label, ESC
// sequences, CR, the one-byte control sequence introducer, BEL, then a line
// feed and the marker that must never start a log line; a NUL where nul
// says. No blank and no ';', so that a field stays one word and within its
// tag.
std::string hostile_field(const std::string& label, field_nul nul)
{
  const std::string field = hostile_name(label) + "\\nFORGED-" + label;
  if (nul == NUL_INSIDE)
    return cut_mark + label + "\\x00" + field;
  return nul == NUL_LAST ? field + "\\x00" : field;
}

// Each '%' of a template is a hostile field, labelled by the tag and the
// field's place.
std::string fill(const std::string& form, const std::string& label, field_nul nul)
{
  std::string text;
  int place = 0;
  for (char c : form) {
    if (c == '%')
      text += hostile_field(label + "." + std::to_string(place++), nul);
    else
      text += c;
  }
  return text;
}

// The files in a folder (not below it), read whole.
std::string files_in(const std::string& folder)
{
  std::string text;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_type == DT_REG)
        text += read_file(folder + "/" + entry->d_name);
    closedir(dir);
  }
  return text;
}

struct tag_form {
  const char* word;
  // The tag's data ('%' a field, "\\n" a line feed as the server's "send"
  // writes it) in the shape its reader takes, and what the server sends
  // right after the tag (text, and the bare tag that ends a divert).
  const char* data;
  const char* after;
};

// The shapes the client reads, so that a hostile field reaches each reader
// past the fields before it: more than one row where a good first field
// leads on to the others.
const tag_form tag_forms[] = {
    {"login", "%", ""},
    {"login", "Tester", ""},
    {"map", "%", ""},
    {"map", "%\\n%\\n%\\n%\\n%\\n%", ""},
    {"walkfail", "%", ""},
    {"walkfail", "3 %", ""},
    {"dirs", "% %", ""},
    {"dirs", "on %", ""},
    {"areaname", "%", ""},
    {"combat", "%", ""},
    {"ncombat", "%", ""},
    {"uuid", "%", ""},
    {"enemyhp", "% %", ""},
    {"enemyhp", "100 %", ""},
    {"group", "% % % % % % %\\n% % % % % % %", ""},
    {"group", "35 50 30 30 80 100 %\\n95 120 60 60 70 100 %", ""},
    {"xpp", "% %", ""},
    {"xpp", "520 %", ""},
    {"event", "%", ""},
    {"event", "colorflash % %", ""},
    {"event", "tvpong", ""},
    {"hp", "% % % % % %", ""},
    {"hp", "35 50 30 30 80 %", ""},
    {"sound", "%", ""},
    {"bclear", "%", ""},
    {"window_create", "%\\n%\\n%\\n%\\n%", ""},
    {"window_create", "guardpopup%\\n%\\n40 10\\n%\\nnoscroll % nowrap", ""},
    {"append", "%", "appended %\\n;tunappend;"},
    {"unappend", "%", ""},
    {"chdiv", "%", "channel text %\\n;tchudiv;"},
    {"chudiv", "%", ""},
    {"divert", "%", "diverted text %\\n;tundivert;"},
    {"undivert", "%", ""},
    {"config", "%", ""},
    {"config", "% %", ""},
    {"config", "automap %", ""},
    {"config", "hint_buttons %", ""},
    {"skystate", "% % % %", ""},
    {"skystate", "110 2 1110 %", ""},
    {"icons", "%", ""},
    {"bf1", "%\\n%", ""},
    {"bf99", "%", ""},
    {"b1", "%\\n%", ""},
    {"b99", "%", ""},
};

// Tags the parser itself reports: a hostile start word, an end word that
// does not match, an end tag with no start, start tags twice, a hostile
// bare word, a stray semicolon.
const char* const parser_forms[] = {
    ";s%;%;e%;",
    ";sareaname;x;e%;",
    ";e%;",
    ";s%;;s%;x;eareaname;",
    ";t%;",
    "%;%\\n",
};

class HostileTagsInLog : public networked_main_window {
protected:
  // Set before the window is made and put back after it is gone.
  debug_level_guard level{HIGHEST_DEBUG_LEVEL};
  void send(const std::string& text) { server.command("send " + text); }

  // What the client keeps of the server's tags and saves, sends back or
  // names a window or a file by: the identifier, the character, the button
  // labels and commands, the channels, the popup windows, and the settings
  // files as the next save writes them.
  std::string kept_from_tags()
  {
    std::string kept = std::string(uuid) + "\n" + DConfig::current()->name + "\n" +
                       window->GetTitle().ToStdString() + "\n";
    for (int n = 1; n <= HINT_BUTTONS; ++n)
      kept += std::string(window->hint_buttons->button(n)->label()) + window->hint_buttons->button(n)->command();
    for (int n = 1; n <= FKEY_BUTTONS; ++n)
      kept += std::string(window->fkey_manager->button(n)->label()) + window->fkey_manager->button(n)->command();
    const channel_list& channels = window->channel_window->channels();
    for (int i = 0; i < channels.size(); ++i)
      kept += std::string(channels.at(i)->name) + "\n";
    for (const auto* buttons : {&window->popup_manager->normal_buttons(), &window->popup_manager->menu_only_buttons()})
      for (const vorn_popup_button* button : *buttons)
        kept += button->target->GetName().ToStdString() + button->target->GetTitle().ToStdString() +
                button->target->command() + "\n";
    DConfig::save_system_config_file();
    return kept + files_in(config_dir.path()) + files_in(config_dir.file("char_configs"));
  }
};

TEST_F(HostileTagsInLog, NoServerByteOrLineReachesTheLogRaw)
{
  // Every word the main window dispatches has a row above.
  std::set<std::string> formed;
  for (const tag_form& form : tag_forms)
    formed.insert(form.word);
  int count = 0;
  const char* const* words = vorn_mw_tag_words(&count);
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(formed.count(words[i]), 1u) << "no hostile row for the tag word '" << words[i] << "'";

  debug_log_capture log;
  log_in("Tester");
  DConfig::SetSystemAudio(1);

  int row = 0;
  for (field_nul nul : {NO_NUL, NUL_LAST, NUL_INSIDE}) {
    // The bare words first: a bare "uuid" or "bclear" after the rows would
    // put back what a row had kept of its fields.
    for (int i = 0; i < count; ++i)
      send(";t" + std::string(words[i]) + ";");
    for (const tag_form& form : tag_forms) {
      const std::string label = std::string(form.word) + std::to_string(row++);
      send(";s" + std::string(form.word) + ";" + fill(form.data, label, nul) + ";e" + form.word + ";" +
           fill(form.after, label, nul));
    }
    for (const char* form : parser_forms)
      send(fill(form, "parser" + std::to_string(row++), nul));
  }
  // A word and data longer than the parser takes.
  send(";s" + std::string(80, 'w') + hostile_field("longword", NUL_LAST) + ";x;ex;");
  send(";sareaname;" + std::string(15050, 'd') + hostile_field("longdata", NUL_LAST) + ";eareaname;");

  // More popups and channels than the client keeps, each name hostile and
  // told apart by its first bytes (a channel's name is cut at 39).
  for (int i = 0; i < POPUP_WINDOW_LIMIT + 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02d", i);
    const std::string field = hostile_field(name, NO_NUL);
    send(";swindow_create;" + field + "\\n" + field + "\\n40 10\\n" + field + "\\n;ewindow_create;");
  }
  for (int i = 0; i < CHANNEL_LIMIT + 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "c%02d", i);
    send(";schdiv;" + hostile_field(name, NO_NUL) + ";echdiv;on channel " + name + "\\n;tchudiv;");
  }
  // Text for a popup the server named (a popup's name is one line of its
  // tag), and lines past a display line's length in that popup and in a
  // channel the server named.
  const std::string long_line(17000, 'x');
  send(";sappend;" + hostile_name("p00") + ";eappend;" + hostile_field("appended", NUL_LAST) + "\\n;tunappend;");
  send(";sdivert;" + hostile_name("p00") + ";edivert;" + long_line + "\\n;tundivert;");
  send(";schdiv;" + hostile_field("c00", NO_NUL) + ";echdiv;" + long_line + "\\n;tchudiv;");

  send(";thostile-tags-end;");
  ASSERT_TRUE(tick_until([&] { return log.text().find("'hostile-tags-end'") != std::string::npos; }))
      << log.text();

  const std::string said = log.text();
  // The cases were reached: the overflows were refused, and hostile fields
  // were logged (quoted).
  EXPECT_NE(said.find("too many windows"), std::string::npos);
  // A refused channel is named whole, quoted (the tag's CR dropped).
  const std::string last_channel = "c" + std::to_string(CHANNEL_LIMIT + 7);
  EXPECT_NE(said.find("too many channels, '" +
                      log_quoted(last_channel + "\x1b[2J\x1b[31m\x9b[1m\x07\nFORGED-" + last_channel) +
                      "' not added.\n"),
            std::string::npos);
  EXPECT_NE(said.find("\\x1b[2J\\x1b[31m"), std::string::npos);
  for (size_t at = 0; at < said.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(said[at]);
    const bool printable = byte == '\t' || byte == '\n' || (byte >= 32 && byte <= 126);
    if (!printable) {
      const size_t line_start = said.rfind('\n', at);
      const size_t from = line_start == std::string::npos ? 0 : line_start + 1;
      ADD_FAILURE() << "byte " << int(byte) << " in the log line: "
                    << log_escaped(said.substr(from, said.find('\n', at) - from));
      break;
    }
  }
  std::istringstream lines(said);
  for (std::string each; std::getline(lines, each);)
    EXPECT_NE(each.rfind("FORGED", 0), 0u) << log_escaped(each);

  // The tags with a NUL inside a field were dropped, each with its line.
  EXPECT_NE(said.find("tag 'uuid' with data '" + std::string(cut_mark)), std::string::npos);
  const std::string kept = kept_from_tags();
  EXPECT_EQ(kept.find(cut_mark), std::string::npos) << log_escaped(kept.substr(kept.find(cut_mark), 200));
}

}  // namespace
