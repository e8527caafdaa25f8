// The texts the client prints by itself from the Help and Themes menus,
// byte for byte, with their colour changes, as a transcript of what reaches
// the output.
#include "menu_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes "<begin>", "<refresh>" and "<a;b>" for the calls between the
// printed texts; b is shown as its SGR number (0x33 as 33).
class transcript_output : public local_text_output {
public:
  std::string text;
  void begin_local_output() override { text += "<begin>"; }
  void print(const char* t) override { text += t; }
  void set_ansi_attributes(int a, int b) override
  {
    char code[32];
    // a is written in decimal and b in hex, so set_ansi_attributes(1, 0x33) appends "<1;33>" and
    // the change back to 0x37 reads "<0;37>".
    std::snprintf(code, sizeof code, "<%d;%x>", a, b);
    text += code;
  }
  void refresh() override { text += "<refresh>"; }
};

// The rule as the transcript shows it: the attribute change, a newline, the dashes, then the
// change back. It has no newline after, so callers add their own.
const std::string rule = "<1;33>\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=<0;37>";

// Shared start of both shortcut listings; the playing listing puts the F1-F12 line between this
// and shortcuts_tail.
const std::string shortcuts_head =
    "<begin>\n" + rule +
    "\nKeyboard controls you can use with this client:"
    "\n"
    "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)"
    "\nEscape            - erase current line"
    "\nControl C         - (break) erase current line and stop all aliases"
    "\nControl \\         - (abort) erase current line and stop all aliases"
    "\nControl K         - erase/kill current line"
    "\nControl M         - toggle automap window"
    "\nControl P         - toggle hitpoint display bar"
    "\nControl S         - freeze screen scrolling"
    "\nControl Z         - freeze screen scrolling"
    "\nControl Q         - unfreeze screen scrolling"
    "\nControl -         - decrease font size"
    "\nControl +         - increase font size"
    "\nControl [         - decrease automap size"
    "\nControl ]         - increase automap size"
    "\nControl {         - decrease input window size"
    "\nControl }         - increase input window size"
    "\nControl 1-9       - quick open/close of popup windows"
    "\nControl-Shift 1-9 - quick enable/disable of various features";
// The last line runs straight into the rule, and the listing ends with a newline and the refresh.
const std::string shortcuts_tail = "\nUp/Down           - look through previous commands" + rule + "\n<refresh>";

// Shared end of both in-game help refusals: the hint's line ends before the rule's own newline, so
// a blank line separates them.
const std::string help_tail = "\n(The on-line help is the same, you could try there instead.)\n" + rule + "\n<refresh>";

TEST(MenuTexts, EachTextIsPrintedWhole)
{
  // write is a captureless lambda, so it converts to a plain function pointer; name tells which
  // row failed.
  struct row {
    const char* name;
    void (*write)(local_text_output&);
    std::string expected;
  };
  // The help separator row expects the rule alone, with no begin or refresh around it.
  const row rows[] = {
      {"shortcuts while not playing", [](local_text_output& o) { print_keyboard_shortcuts(o, false); },
       shortcuts_head + shortcuts_tail},
      {"shortcuts while playing", [](local_text_output& o) { print_keyboard_shortcuts(o, true); },
       shortcuts_head + "\nF1-F12            - trigger aliases 'f01' through 'f12'" + shortcuts_tail},
      {"in-game help while disconnected", [](local_text_output& o) { print_in_game_help_unavailable(o, false); },
       "<begin>\n" + rule + "\n\nYou must be connected to the server to view the in-game help." + help_tail},
      {"in-game help before logging in", [](local_text_output& o) { print_in_game_help_unavailable(o, true); },
       "<begin>\n" + rule + "\n\nSorry, but in-game help isn't available until after you have logged in." +
           help_tail},
      {"help separator", [](local_text_output& o) { print_help_separator(o); }, rule},
      {"ansi colours", [](local_text_output& o) { announce_ansi_colors(o, "GMud-style"); },
       "<begin>\n\nFuture text will now use GMud-style ansi colors.\n\n<refresh>"},
  };
  for (const row& r : rows) {
    // A new transcript per row keeps one row's text out of the next row's comparison.
    transcript_output out;
    r.write(out);
    EXPECT_EQ(r.expected, out.text) << r.name;
  }
}

// The About text: its copyright line's wording is the maker's own, so only
// its place is fixed (one line of its own before the closing rule).
TEST(MenuTexts, AboutNamesTheVersionsAndTheConfigDirectory)
{
  // can_ask_server picks the ending: false expects a blank line and "Unable to retrieve server
  // version." before the refresh; true expects the refresh right after the rule and a newline.
  struct row {
    const char* launcher;
    bool can_ask_server;
    std::string head, tail;
  };
  const row rows[] = {
      {"", false,
       "<begin>\n" + rule + "\nYorvane Client Version: 1.098-g64-rc4\nClient config directory:   /cfg/dir\n",
       rule + "\n\nUnable to retrieve server version.<refresh>"},
      {"2.5", true,
       "<begin>\n" + rule +
           "\nYorvane Client Version: 1.098-g64-rc4\nLauncher Version:          2.5"
           "\nClient config directory:   /cfg/dir\n",
       rule + "\n<refresh>"},
  };
  for (const row& r : rows) {
    transcript_output out;
    print_about(out, r.launcher, "/cfg/dir", r.can_ask_server);
    const std::string& t = out.text;
    // Guards the substr calls below, whose tail offset needs the text to be at least head plus
    // tail long; a failed ASSERT ends the whole test here.
    ASSERT_GE(t.size(), r.head.size() + r.tail.size()) << t;
    EXPECT_EQ(r.head, t.substr(0, r.head.size()));
    EXPECT_EQ(r.tail, t.substr(t.size() - r.tail.size()));
    const std::string copyright = t.substr(r.head.size(), t.size() - r.head.size() - r.tail.size());
    ASSERT_FALSE(copyright.empty());
    // It must open with a newline and hold no other, so it is exactly one line of its own.
    EXPECT_EQ('\n', copyright[0]);
    EXPECT_EQ(std::string::npos, copyright.find('\n', 1)) << copyright;
    EXPECT_NE(std::string::npos, copyright.find("Copyright")) << copyright;
  }
}

}  // namespace
