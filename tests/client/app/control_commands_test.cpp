// The command processor against a recording main window: which lines run
// which control command, what reaches the server, the local echo and the
// help and answer texts.
#include "control_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config_files_directory.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "temp_dir.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

namespace {

// Records every call: output as text (colour changes as <a;b> and <reset>),
// actions as words in `actions`.
struct recording_window : control_command_window {
  // Everything the code under test prints, with colour changes and refreshes recorded inline.
  std::string output;
  // Actions in call order; a case checks the whole vector, so an extra call fails it.
  std::vector<std::string> actions;
  // Counts note_input_time calls; each processed line is expected to make exactly one.
  int input_times = 0;
  // This field and the four after it are only returned to the code under test, and each case sets
  // them to choose a path.
  bool shown = true;
  int state = 0;
  bool echo = false;
  bool separator = false;
  bool connected = false;

  void reset_colors() override { output += "<reset>"; }
  // The display takes its attributes packed one decimal digit per nibble, so
  // they are recorded in hex: SGR 33 reads "33".
  void set_ansi_attributes(int a, int b) override
  {
    char text[32];
    // For example, a = 1 and b = 0x33 record "<1;33>", the attributes of the echo's prompt.
    std::snprintf(text, sizeof text, "<%x;%x>", unsigned(a), unsigned(b));
    output += text;
  }
  void print(const char* text) override { output += text; }
  void refresh_display() override { output += "<refresh>"; }
  void clear_display() override { actions.push_back("clear"); }
  void display_stress_test() override { actions.push_back("stress"); }
  void note_input_time() override { ++input_times; }
  bool input_shown() override { return shown; }
  int login_state() override { return state; }
  bool local_echo() override { return echo; }
  bool cmd_separator() override { return separator; }
  bool is_connected() override { return connected; }
  // An empty line is recorded as "send:", which shows it still goes to the server.
  void send_command(const char* line) override { actions.push_back(std::string("send:") + line); }
  void show_keyboard_shortcuts() override { actions.push_back("shortcuts"); }
  void show_about() override { actions.push_back("about"); }
  void send_break() override { actions.push_back("break"); }
  void show_command_history() override { actions.push_back("history"); }
  void system_shutdown() override { actions.push_back("shutdown"); }
  void close_connection(const char* reason) override { actions.push_back(std::string("close:") + reason); }
  void clear_channels() override { actions.push_back("chanclear"); }
  void ping_now() override { actions.push_back("ping"); }
  void process_tagged_data(const char* tag, const char* data) override
  {
    // Records tag and data, so "//soundtest  door/open" turning into "tag:sound:door/open" shows
    // that the blanks after the word are dropped.
    actions.push_back(std::string("tag:") + tag + ":" + data);
  }
  void start_connect(int port) override { actions.push_back("connect:" + std::to_string(port)); }
  void start_ssl_connect(int port) override { actions.push_back("ssl:" + std::to_string(port)); }
};

// One input line, the login state and connection it meets, and the single action it must cause.
struct dispatch_case {
  const char* line;
  int state;       // login_state
  bool connected;
  const char* action;  // the one action expected, "" for none
};

// The separator rule printed after an echoed line when the separator setting is on.
const std::string dashes(73, '-');

class ControlCommands : public ::testing::Test {
protected:
  // Cases change the level through the commands under test.
  debug_level_guard level{1};
  // Shared by the tests that send several lines in turn; they clear output or actions between
  // lines.
  recording_window w;
};

TEST_F(ControlCommands, EachLineRunsTheFirstMatchingRowOrGoesToTheServer)
{
  // Words match case-insensitively from a short prefix, and each command has its own shortest
  // form: "//c" is the help, "//cl" clear, "//ch" and "//cc" clear the channels. "//qui" is too
  // short to quit and goes to the server, while "//QUIT" shuts down; "//disc" closes the
  // connection, but "//dis", "//d" and "//de" are sent. Pinging needs login state 2: at state 1,
  // "tvping" and "//ping" go out as text.
  const dispatch_case cases[] = {
      {"//c", 0, true, "commands"},
      {"//COMMANDS", 0, true, "commands"},
      {"//cl", 0, true, "clear"},
      {"//ch", 0, true, "chanclear"},
      {"//cc", 0, true, "chanclear"},
      {"//cclear", 2, true, "chanclear"},
      {"//h", 0, true, "shortcuts"},
      {"//hi", 0, true, "history"},
      {"//v", 2, true, "about"},
      {"//b", 2, true, "break"},
      {"//qui", 2, true, "send://qui"},
      {"//QUIT", 2, true, "shutdown"},
      {"//exit now", 0, false, "shutdown"},
      {"//disc", 2, true, "close:Disconnecting."},
      {"//dis", 2, true, "send://dis"},
      {"//d", 2, true, "send://d"},
      {"//de", 2, true, "send://de"},
      {"//ping", 1, true, "send://ping"},
      {"//p", 2, true, "ping"},
      {"tvping", 2, true, "ping"},
      {"TVPING", 2, true, "ping"},
      {"tvping", 1, true, "send:tvping"},
      {"tvpin", 2, true, "send:tvpin"},
      {"//debugfill", 0, true, "stress"},
      {"//icons 1 2 3", 0, true, "tag:icons:1 2 3"},
      {"//icons", 0, false, "tag:icons:"},
      {"//soundtest  door/open", 0, true, "tag:sound:door/open"},
      {"//colorflash ff0000 000000 40", 0, true, "tag:event:colorflash ff0000 000000 40"},
      {"//unknown", 2, true, "send://unknown"},
      {"look", 2, true, "send:look"},
      {"", 2, true, "send:"},
      // Disconnected: only the connect, direct-TLS and quit words act.
      {"con 4000", 0, false, "connect:4000"},
      {"log", 0, false, "connect:0"},
      {"restart 0", 0, false, "connect:0"},
      {"START", 0, false, "connect:0"},
      {"co", 0, false, ""},
      {"ssl", 0, false, "ssl:0"},
      {"sconnect 3021", 0, false, "ssl:3021"},
      {"ex", 0, false, "shutdown"},
      {"qui", 0, false, "shutdown"},
      {"qu", 0, false, ""},
      {"look", 0, false, ""},
      {"//ping", 0, false, ""},
      // Connected, those words are the game's.
      {"connect", 1, true, "send:connect"},
      {"quit", 2, true, "send:quit"},
  };
  // Disconnected, "co" and "qu" are too short to act. A port after the connect words is passed on,
  // a missing port becomes 0, and any other line, even a control command, is dropped.
  for (const dispatch_case& c : cases) {
    recording_window rec;
    rec.state = c.state;
    rec.connected = c.connected;
    // Echo flag 1 from the user, but the window's echo setting is off, so output holds only what
    // the commands print.
    process_input_command(rec, c.line, 1, COMMAND_FROM_USER);
    // The help screen calls nothing on the window, so its heading in the output is turned into a
    // "commands" action to fit the one-action table.
    if (rec.output.find("Tavlin Control Commands") != std::string::npos)
      rec.actions.push_back("commands");
    std::vector<std::string> expected;
    if (*c.action)
      expected.push_back(c.action);
    EXPECT_EQ(expected, rec.actions) << "line '" << c.line << "'";
    // note_input_time runs once for every line, including lines that do nothing.
    EXPECT_EQ(1, rec.input_times) << c.line;
  }
}

TEST_F(ControlCommands, ServerChosenTextNeverRunsAControlCommand)
{
  // Each of these would act if the user typed it, including the debug lines that change the level
  // or the log file; from the server each must go out exactly as given.
  const char* lines[] = {"//quit", "//disconnect", "//debugfilename /tmp/x", "//debuglevel 3", "//c",
                         "tvping", "//colorflash ff0000 000000 40"};
  for (const char* line : lines) {
    recording_window rec;
    rec.state = 2;
    rec.connected = true;
    process_input_command(rec, line, 0, COMMAND_FROM_SERVER);
    EXPECT_EQ(std::vector<std::string>{std::string("send:") + line}, rec.actions) << line;
  }
  // Disconnected, the words that would connect or quit are dropped too.
  for (const char* line : {"connect", "ssl", "quit", "exit", "//quit"}) {
    recording_window rec;
    // A default window is disconnected at login state 0, where a user's connect or quit word would
    // act.
    process_input_command(rec, line, 0, COMMAND_FROM_SERVER);
    EXPECT_TRUE(rec.actions.empty()) << line;
  }
  // The "//debuglevel 3" line above was sent, not run, so the level the fixture set is unchanged.
  EXPECT_EQ(1, vorn_debug_level.load());
}

// A button's or popup's command from the server goes out as one line or not
// at all: a line feed in it would send the rest as a command of its own.
TEST_F(ControlCommands, ServerChosenCommandOfMoreThanOneLineIsRefusedAndLogged)
{
  debug_log_capture log;
  struct refusal_case {
    const char* what;
    std::string line;
    bool sent;
  };
  // Accepted lines hold only characters 32 to 126, the blank included, or nothing at all. A line
  // feed, carriage return, tab, escape, delete or any byte above 126 refuses the line.
  const refusal_case cases[] = {
      {"plain words", "get all from corpse", true},
      {"every visible character and the blank", " !~ 0 Az{|}", true},
      {"empty", "", true},
      {"line feed", "look\nsay hello-from-the-server", false},
      {"carriage return", "look\rsay hello", false},
      {"line end only", "\n", false},
      {"tab", "say\thello", false},
      {"escape", "say \x1b[2J", false},
      {"delete", "say \x7f", false},
      {"beyond ASCII", "say caf\xe9", false},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.what);
    recording_window rec;
    rec.state = 2;
    rec.connected = true;
    rec.echo = true;
    // The capture is shared by all cases, so only the text after this mark belongs to the current
    // line.
    const size_t before = log.text().size();
    process_input_command(rec, c.line.c_str(), 1, COMMAND_FROM_SERVER);
    const std::string said = log.text().substr(before);
    if (c.sent) {
      EXPECT_EQ(std::vector<std::string>{"send:" + c.line}, rec.actions);
      EXPECT_EQ("", said);
    } else {
      EXPECT_TRUE(rec.actions.empty());
      EXPECT_EQ("", rec.output) << "a refused line is not echoed either";
      // The refused line appears in the log as vorn_log_quote renders it, matched exactly against
      // a fresh quote of the same text.
      EXPECT_EQ("Refusing the server's command '" + std::string(vorn_log_quote(c.line.c_str()).text()) +
                    "': not one line of characters 32 to 126.\n",
                said);
    }
  }
  // What the user types is the user's own: a tab goes out as typed.
  recording_window rec;
  rec.connected = true;
  // Login state 0 but connected, so the line is sent, not taken as a disconnected word.
  process_input_command(rec, "say\thello", 0, COMMAND_FROM_USER);
  EXPECT_EQ(std::vector<std::string>{"send:say\thello"}, rec.actions);
}

TEST_F(ControlCommands, PasswordGoesToTheGameAsItIsAndNowhereElse)
{
  w.echo = true;
  w.separator = true;
  w.connected = true;
  // Login state 1 with echo and separator on, so any echo or control command would show.
  w.state = 1;
  for (const char* line : {"//echo hunter2", "//quit", "hunter2"}) {
    w.actions.clear();
    // With COMMAND_TYPED_HIDDEN, each line is sent as typed; neither the control words nor the
    // echo apply.
    process_input_command(w, line, 1, COMMAND_TYPED_HIDDEN);
    EXPECT_EQ(std::vector<std::string>{std::string("send:") + line}, w.actions);
  }
  // Even with echo and separator on, hidden lines print nothing, not even a reset or refresh.
  EXPECT_EQ("", w.output);
  w.connected = false;
  w.actions.clear();
  // Disconnected, a hidden "connect" neither connects nor sends.
  process_input_command(w, "connect", 1, COMMAND_TYPED_HIDDEN);
  EXPECT_TRUE(w.actions.empty());
}

struct echo_case {
  const char* line;
  bool echo_setting;
  bool separator;
  int echo;
  bool shown;
  std::string expected;
};

TEST_F(ControlCommands, LocalEchoAndSeparator)
{
  // With echo and separator on, "look" is framed by a prompt in attributes 1;33, and then the
  // dashes follow in 1;37. An empty line gets one line feed and no separator. With the separator
  // alone, the output starts with <1;37> after the reset, and with neither, only two resets and a
  // refresh appear. An echo flag of 0, or an input window not shown, prints nothing, yet every
  // case still sends the line.
  const echo_case cases[] = {
      {"look", true, true, 1, true,
       "<reset>\n\n<1;33>><reset>look<1;33><<1;37>\n" + dashes + "<reset><refresh>"},
      {"", true, true, 1, true, "<reset>\n<1;33>><reset><1;33><<reset><refresh>"},
      {"look", true, false, 1, true, "<reset>\n<1;33>><reset>look<1;33><<reset><refresh>"},
      {"look", false, true, 1, true, "<reset><1;37>\n" + dashes + "<reset><refresh>"},
      {"look", false, false, 1, true, "<reset><reset><refresh>"},
      // No echo allowed by the caller, or a hidden line: nothing at all.
      {"look", true, true, 0, true, ""},
      {"secret", true, true, 1, false, ""},
  };
  for (const echo_case& c : cases) {
    recording_window rec;
    rec.echo = c.echo_setting;
    rec.separator = c.separator;
    rec.shown = c.shown;
    rec.connected = true;
    process_input_command(rec, c.line, c.echo, COMMAND_FROM_USER);
    EXPECT_EQ(c.expected, rec.output) << "line '" << c.line << "' echo " << c.echo_setting << " sep "
                                      << c.separator << " flag " << c.echo << " shown " << c.shown;
    EXPECT_EQ(std::vector<std::string>{std::string("send:") + c.line}, rec.actions);
  }
}

TEST_F(ControlCommands, HelpScreenEchoAndColorflashSyntax)
{
  process_input_command(w, "//commands", 0, COMMAND_FROM_USER);
  const std::string help = w.output;
  // The help begins at the very start of the output, after a reset and two line feeds, and ends
  // with the disconnected commands and a single refresh.
  EXPECT_EQ(0u, help.find("<reset>\n\nTavlin Control Commands -------------------------------"
                          "\n//commands               - this help screen"
                          "\n//help                   - show keyboard shortcuts"));
  EXPECT_NE(std::string::npos, help.find("\n//disconnect             - quick disconnect\n"
                                         "\nCommands Used While Disconnected -----------------------"
                                         "\nconnect <port>           - connect on a specified port"
                                         "\nquit                     - quick program exit\n<refresh>"));
  // "<refresh>" is 9 characters long, so the last refresh must close the output.
  EXPECT_EQ(help.size() - 9, help.rfind("<refresh>"));

  w.output.clear();
  process_input_command(w, "//echo", 0, COMMAND_FROM_USER);
  // "//echo" alone prints just a line feed; with text, the blanks after the word are dropped and
  // the blanks inside the text are kept.
  EXPECT_EQ("\n<refresh>", w.output);
  w.output.clear();
  process_input_command(w, "//e   hello  there", 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nhello  there<refresh>", w.output);

  w.output.clear();
  process_input_command(w, "//colorflash", 0, COMMAND_FROM_USER);
  // Without arguments, "//colorflash" prints its syntax and sends no event tag, unlike the
  // dispatch case with arguments.
  EXPECT_EQ("<reset>\n\nSyntax\n//colorflash <startcolor> <endcolor> <duration> [<color> <duration>] ...\n"
            "\nFor example:\n//colorflash ff0000 ffff00 40 00ff00 40 00ffff 40 0000ff 40 000000 40\n<refresh>",
            w.output);
  EXPECT_TRUE(w.actions.empty());
}

TEST_F(ControlCommands, DebugLevelTakesAnyNumber)
{
  debug_log_capture log;
  // "//deb" is enough for the debug command. The number's sign is kept, a non-number gives 0, and
  // a value beyond int's range is held at 2147483647; each change prints the old and new levels.
  process_input_command(w, "//deb 2", 0, COMMAND_FROM_USER);
  EXPECT_EQ(2, vorn_debug_level.load());
  EXPECT_EQ("\nDebug level changed from 1 to 2.\n\n", w.output);
  w.output.clear();
  process_input_command(w, "//debug -7", 0, COMMAND_FROM_USER);
  EXPECT_EQ(-7, vorn_debug_level.load());
  w.output.clear();
  process_input_command(w, "//debuglevel banana", 0, COMMAND_FROM_USER);
  EXPECT_EQ(0, vorn_debug_level.load());
  EXPECT_EQ("\nDebug level changed from -7 to 0.\n\n", w.output);
  w.output.clear();
  process_input_command(w, "//debuglevel 99999999999999999999", 0, COMMAND_FROM_USER);
  EXPECT_EQ(2147483647, vorn_debug_level.load());

  // Without a number, the command only reports the level and the current file, which here is the
  // capture's log.
  vorn_debug_level = 3;
  w.output.clear();
  process_input_command(w, "//debug", 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nThe current debug level is:     3\nThe current debug filename is:  " + log.path() +
                "\n\nTo change the debug level, you must give a number between 0 and 3.\n\n",
            w.output);
}

TEST_F(ControlCommands, DebugFileNameChangesOrKeepsTheOldLog)
{
  debug_log_capture log;
  temp_dir dir;
  const std::string fresh = dir.file("with blank.txt");
  // The client's own log stays the client's when a new name fails.
  EXPECT_EQ(0, vorn_client_debug_logfile_is_users());
  // A plain file where a directory is needed makes blocked/log.txt impossible to open.
  write_file(dir.path() + "/blocked", "a file, not a directory");
  process_input_command(w, ("//debugf " + dir.path() + "/blocked/log.txt").c_str(), 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nUnable to open new logfile, old logfile not changed.\n\n", w.output);
  // The failed name leaves the capture's log in use, and it is still the client's own.
  EXPECT_EQ(log.path(), vorn_client_get_debug_logfile_name());
  EXPECT_EQ(0, vorn_client_debug_logfile_is_users());
  w.output.clear();
  process_input_command(w, ("//debugf " + fresh).c_str(), 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nDebug logfile changed.\n\n", w.output);
  EXPECT_STREQ(fresh.c_str(), vorn_client_get_debug_logfile_name());
  EXPECT_EQ(1, vorn_client_debug_logfile_is_users()) << "a file the user names is only appended to";

  // A name that cannot be opened (a directory where the file would be)
  // falls back to the old log.
  const std::string bad = dir.path() + "/no-such-dir/log.txt";
  write_file(dir.path() + "/no-such-dir", "a file, not a directory");
  w.output.clear();
  // "//debugfil" is accepted as well; the failure keeps the user's file named earlier.
  process_input_command(w, ("//debugfil " + bad).c_str(), 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nUnable to open new logfile, old logfile not changed.\n\n", w.output);
  EXPECT_STREQ(fresh.c_str(), vorn_client_get_debug_logfile_name());
  EXPECT_EQ(1, vorn_client_debug_logfile_is_users());

  w.output.clear();
  // Without a name, the status is printed, followed by the hint to give one.
  process_input_command(w, "//debugfilename", 0, COMMAND_FROM_USER);
  EXPECT_NE(std::string::npos, w.output.find("The current debug filename is:  " + fresh + "\n"));
  EXPECT_NE(std::string::npos, w.output.find("\nYou must give a filename to change the debug file.\n\n"));

  // With no log named before, a failure says so.
  reset_debug_log();
  w.output.clear();
  process_input_command(w, ("//debugfilename " + bad).c_str(), 0, COMMAND_FROM_USER);
  EXPECT_EQ("\nUnable to open logfile.  Please try again with a different name/path.\n\n", w.output);
  w.output.clear();
  // After a failure with no earlier log, logging stays disabled and the failed name is kept for
  // the status.
  show_debug_status(w);
  EXPECT_EQ("\n\nDebug logging is currently DISABLED - unable to open debug file.\nThe failed filename is:  " + bad +
                "\n\n",
            w.output);
  // Clears the failed-log state so later tests start without it.
  reset_debug_log();
}

// A debug log named over one of the client's own files (its settings, the
// sound pack's lists), however the name reaches it, is refused with a
// message, and the log in use stays: its lines would change a file the
// client keeps for itself. So is a name elsewhere that is another name of
// one of them (a hard link): it is that file. A name beside them is taken,
// and so is a hard link to a file of the user's there.
TEST_F(ControlCommands, DebugFileNameOfTheClientsOwnFileIsRefused)
{
  namespace fs = std::filesystem;
  debug_log_capture log;
  temp_dir dir;
  temp_dir elsewhere;
  // The client's own files are looked for under dir until the last line of this test removes the
  // override.
  use_config_files_directory(dir.path().c_str());
  // The folders exist so that names inside them, and the ../ path through char_configs, resolve.
  for (const char* folder : {"char_configs", "soundpack/tmp"})
    fs::create_directories(dir.file(folder));
  // elsewhere/linked is a symbolic link to dir, which gives a second path to the settings file.
  ASSERT_EQ(0, symlink(dir.path().c_str(), elsewhere.file("linked").c_str()));
  const std::string settings = "one of the client's own settings files";
  const std::string lists = "one of the sound pack's lists";
  // Refused: yorvane.cfg however it is spelt or reached, its .bad and .tmp. variants, any .cfg
  // beside it, anything in char_configs, and the sound pack's list files, their variants and
  // soundpack/tmp. Taken: another name in dir, yorvane.cfg with a further extension, and a new
  // .lst in soundpack. Rows with own check hard links made in elsewhere.
  const struct {
    std::string name;
    std::string kind;  // empty: taken
    std::string own = std::string();  // the file that name is made a hard link to; empty: none
  } cases[] = {
      {dir.file("yorvane.cfg"), settings},
      {dir.file("./yorvane.cfg"), settings},
      {dir.file("char_configs/../yorvane.cfg"), settings},
      {elsewhere.file("linked/yorvane.cfg"), settings},
      {dir.file("yorvane.cfg.bad2"), settings},
      {dir.file("yorvane.cfg.tmp.AbC123"), settings},
      {dir.file("soundpack/update_manifest.lst.tmp.AbC123"), lists},
      {dir.file("Arlen.cfg"), settings},
      {dir.file("char_configs/Arlen.cfg"), settings},
      {dir.file("char_configs/notes.txt"), settings},
      {dir.file("soundpack/update_manifest.lst"), lists},
      {dir.file("soundpack/update_manifest.lst.bad"), lists},
      {dir.file("soundpack/update_exclude.lst"), lists},
      {dir.file("soundpack/tmp/update.tmp"), lists},
      {dir.file("tavlin_debug.txt"), ""},
      {dir.file("yorvane.cfg.txt"), ""},
      {dir.file("soundpack/my_log.lst"), ""},
      {elsewhere.file("hard_settings.txt"), settings, dir.file("yorvane.cfg")},
      {elsewhere.file("hard_character.txt"), settings, dir.file("char_configs/Arlen.cfg")},
      {elsewhere.file("hard_older_character.txt"), settings, dir.file("Arlen.cfg")},
      {elsewhere.file("hard_kept.txt"), settings, dir.file("yorvane.cfg.bad")},
      {elsewhere.file("hard_manifest.txt"), lists, dir.file("soundpack/update_manifest.lst")},
      {elsewhere.file("hard_exclude.txt"), lists, dir.file("soundpack/update_exclude.lst")},
      {elsewhere.file("hard_fetched.txt"), lists, dir.file("soundpack/tmp/update.tmp")},
      {elsewhere.file("hard_character_notes.txt"), settings, dir.file("char_configs/notes.txt")},
      {elsewhere.file("hard_notes.txt"), "", dir.file("my_notes.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // existed keeps a file that an earlier row made as it is.
    const bool existed = fs::exists(c.name);
    if (!c.own.empty()) {
      if (!fs::exists(c.own)) {
        // The file must exist before a hard link to it can be made.
        ASSERT_TRUE(write_file(c.own, "kept as it is\n"));
      }
      ASSERT_EQ(0, link(c.own.c_str(), c.name.c_str()));
    } else if (!c.kind.empty() && !existed) {
      // A refused name gets content first, so a log line written to it would show.
      ASSERT_TRUE(write_file(c.name, "kept as it is\n"));
    }
    const std::string before = read_file(c.name);
    // Kept to check that a refusal leaves the log in use unchanged.
    const std::string log_before = vorn_client_get_debug_logfile_name();
    w.output.clear();
    process_input_command(w, ("//debugfile " + c.name).c_str(), 0, COMMAND_FROM_USER);
    // Writes through whatever log is now in use, so a name taken by mistake would change the
    // file's content.
    vorn_client_debug_printf("a line for the log\n");
    if (c.kind.empty()) {
      EXPECT_EQ("\nDebug logfile changed.\n\n", w.output);
      EXPECT_EQ(c.name, vorn_client_get_debug_logfile_name());
    } else {
      EXPECT_EQ("\nRefusing '" + c.name + "' as the debug log: it is " + c.kind +
                    ".  Debug logfile not changed.\n\n",
                w.output);
      EXPECT_EQ(log_before, vorn_client_get_debug_logfile_name());
      EXPECT_EQ(before, read_file(c.name));
    }
  }
  // A link at the name itself is no log the client takes: nothing is
  // written through it, to a settings file there or to one not made yet.
  ASSERT_TRUE(write_file(dir.file("yorvane.cfg"), "kept as it is\n"));
  // to_settings points at an existing settings file; to_new_settings points at one not yet made.
  ASSERT_EQ(0, symlink(dir.file("yorvane.cfg").c_str(), elsewhere.file("to_settings").c_str()));
  ASSERT_EQ(0, symlink(dir.file("Brenna.cfg").c_str(), elsewhere.file("to_new_settings").c_str()));
  for (const char* link : {"to_settings", "to_new_settings"}) {
    SCOPED_TRACE(link);
    process_input_command(w, ("//debugfile " + elsewhere.file(link)).c_str(), 0, COMMAND_FROM_USER);
    vorn_client_debug_printf("a line for the log\n");
    EXPECT_EQ("kept as it is\n", read_file(dir.file("yorvane.cfg")));
    // A log opened through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(dir.file("Brenna.cfg")));
  }
  // Clears the log state and the directory override for later tests.
  reset_debug_log();
  use_config_files_directory(nullptr);
}

}  // namespace
