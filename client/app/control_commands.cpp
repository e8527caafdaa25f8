#include "control_commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client_own_files.h"
#include "sent_line_text.h"
#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_words.h"

namespace {

// ------------------------------------------------------------ the table

// How a row's words are compared with the line's first word: minimum > 0 is
// a case-insensitive abbreviation of at least that many characters (or the
// whole word); 0 is the whole word only.
enum row_condition { ALWAYS, WHILE_PLAYING, WHILE_DISCONNECTED };

using row_action = void (*)(control_command_window& w, const char* line, const char* rest);

struct command_row {
  const char* words;  // blank-separated alternatives
  int minimum;
  row_condition condition;
  row_action action;
};

// A decimal number as an int, 0 when there is none; out-of-range values
// saturate so that nothing overflows.
int decimal_or_zero(const char* text)
{
  if (!text)
    return 0;
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX)
    value = INT_MAX;
  if (value < INT_MIN)
    value = INT_MIN;
  return static_cast<int>(value);
}

void do_commands(control_command_window& w, const char*, const char*) { show_control_commands(w); }
void do_help(control_command_window& w, const char*, const char*) { w.show_keyboard_shortcuts(); }
void do_version(control_command_window& w, const char*, const char*) { w.show_about(); }
void do_break(control_command_window& w, const char*, const char*) { w.send_break(); }
void do_history(control_command_window& w, const char*, const char*) { w.show_command_history(); }
void do_quit(control_command_window& w, const char*, const char*) { w.system_shutdown(); }
void do_disconnect(control_command_window& w, const char*, const char*) { w.close_connection("Disconnecting."); }

void do_clear(control_command_window& w, const char*, const char*)
{
  w.clear_display();
  w.refresh_display();
}

void do_chanclear(control_command_window& w, const char*, const char*)
{
  w.clear_channels();
  w.refresh_display();
}

void do_ping(control_command_window& w, const char*, const char*) { w.ping_now(); }

void do_echo(control_command_window& w, const char*, const char* rest)
{
  w.print("\n");
  if (rest)
    w.print(rest);
  w.refresh_display();
}

void do_debuglevel(control_command_window& w, const char*, const char* rest) { debuglevel_cmd(w, rest); }
void do_debugfilename(control_command_window& w, const char*, const char* rest) { debugfilename_cmd(w, rest); }

void do_debugfill(control_command_window& w, const char*, const char*)
{
  w.display_stress_test();
  w.refresh_display();
}

void do_icons(control_command_window& w, const char*, const char* rest)
{
  w.process_tagged_data("icons", rest ? rest : "");
  w.refresh_display();
}

void do_soundtest(control_command_window& w, const char*, const char* rest)
{
  w.process_tagged_data("sound", rest ? rest : "");
  w.refresh_display();
}

void do_colorflash(control_command_window& w, const char* line, const char* rest)
{
  if (rest) {
    // The event's data is the line without its "//": "colorflash" and the
    // colours and durations.
    w.process_tagged_data("event", line + 2);
  } else {
    w.reset_colors();
    static const char* const syntax[] = {
        "\n",
        "\nSyntax",
        "\n//colorflash <startcolor> <endcolor> <duration> [<color> <duration>] ...",
        "\n",
        "\nFor example:",
        "\n//colorflash ff0000 ffff00 40 00ff00 40 00ffff 40 0000ff 40 000000 40",
        "\n",
    };
    for (const char* text : syntax)
      w.print(text);
  }
  w.refresh_display();
}

void do_connect(control_command_window& w, const char*, const char* rest) { w.start_connect(decimal_or_zero(rest)); }
void do_ssl_connect(control_command_window& w, const char*, const char* rest)
{
  w.start_ssl_connect(decimal_or_zero(rest));
}

// The client's own commands, in the order they are tried; the first match
// decides. Lines that match none go to the server while connected and are
// dropped while disconnected.
const command_row command_table[] = {
    {"//commands", 3, ALWAYS, do_commands},
    {"//help", 3, ALWAYS, do_help},
    {"//version", 3, ALWAYS, do_version},
    {"//break", 3, ALWAYS, do_break},
    {"//history", 3, ALWAYS, do_history},
    {"//quit //exit", 6, ALWAYS, do_quit},
    {"//disconnect", 6, ALWAYS, do_disconnect},
    {"//clear", 4, ALWAYS, do_clear},
    {"//chanclear //cclear", 4, ALWAYS, do_chanclear},
    {"tvping", 0, WHILE_PLAYING, do_ping},
    {"//ping", 3, WHILE_PLAYING, do_ping},
    {"//echo", 3, ALWAYS, do_echo},
    {"//debuglevel", 5, ALWAYS, do_debuglevel},
    {"//debugfilename", 8, ALWAYS, do_debugfilename},
    {"//debugfill", 0, ALWAYS, do_debugfill},
    {"//icons", 0, ALWAYS, do_icons},
    {"//soundtest", 0, ALWAYS, do_soundtest},
    {"//colorflash", 0, ALWAYS, do_colorflash},
    // Only while disconnected (connected, every other line is the game's).
    {"connect restart start login", 3, WHILE_DISCONNECTED, do_connect},
    {"ssl sconnect", 3, WHILE_DISCONNECTED, do_ssl_connect},
    {"quit", 3, WHILE_DISCONNECTED, do_quit},
    {"exit", 2, WHILE_DISCONNECTED, do_quit},
};

bool row_matches(const command_row& row, const char* line)
{
  if (row.minimum > 0)
    return is_abbrev_in_list(line, row.words, row.minimum) != 0;
  return same_word(line, row.words) != 0;
}

bool condition_holds(const command_row& row, control_command_window& w, bool connected)
{
  switch (row.condition) {
  case ALWAYS:
    return true;
  case WHILE_PLAYING:
    return w.login_state() == 2;
  case WHILE_DISCONNECTED:
    return !connected;
  }
  return false;
}

void echo_line(control_command_window& w, const char* line)
{
  const bool separator = w.cmd_separator() && line[0] != 0;
  w.reset_colors();
  if (w.local_echo()) {
    w.print("\n");
    if (separator)
      w.print("\n");
    w.set_ansi_attributes(1, 0x33);
    w.print(">");
    w.reset_colors();
    w.print(line);
    w.set_ansi_attributes(1, 0x33);
    w.print("<");
  }
  if (separator) {
    w.set_ansi_attributes(1, 0x37);
    w.print("\n-------------------------------------------------------------------------");
  }
  w.reset_colors();
  w.refresh_display();
}

}  // namespace

void process_input_command(control_command_window& w, const char* line, int echo, command_origin origin)
{
  if (!line)
    line = "";
  // A line feed in a button's or popup's command would send the rest as a
  // command of its own: text the server chose goes out as one line or not
  // at all.
  if (origin == COMMAND_FROM_SERVER && !is_sendable_line(line)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Refusing the server's command '%s': not one line of characters 32 to 126.\n",
                               vorn_log_quote(line).text());
    return;
  }
  w.note_input_time();
  // A hidden line (a password) is never shown.
  if (echo == 1 && w.input_shown() && origin != COMMAND_TYPED_HIDDEN)
    echo_line(w, line);

  const bool connected = w.is_connected();
  // Text the server chose, and a password, never run the client's own
  // commands, not even the words that act while disconnected.
  if (origin == COMMAND_FROM_USER) {
    const char* rest = next_arg(line);
    for (const command_row& row : command_table) {
      if (!row_matches(row, line) || !condition_holds(row, w, connected))
        continue;
      row.action(w, line, rest);
      return;
    }
  }
  if (connected)
    w.send_command(line);
}

// ------------------------------------------------------------ help texts

void show_control_commands(control_command_window& w)
{
  static const char* const help[] = {
      "\n",
      "\nTavlin Control Commands -------------------------------",
      "\n//commands               - this help screen",
      "\n//help                   - show keyboard shortcuts",
      "\n//version                - show client/server versions",
      "\n//break                  - send TTY *break*",
      "\n//history                - show recent client history",
      "\n//ping                   - check/update ping time",
      "\n//debug                  - display/change debug level",
      "\n//debugfile              - change name of debug file",
      "\n//cclear                 - quick clear of channel windows",
      "\n//clear                  - quick clear of all backscroll",
      "\n//quit                   - quick program exit",
      "\n//disconnect             - quick disconnect",
      "\n",
      "\nCommands Used While Disconnected -----------------------",
      "\nconnect <port>           - connect on a specified port",
      "\nquit                     - quick program exit",
      "\n",
  };
  w.reset_colors();
  for (const char* text : help)
    w.print(text);
  w.refresh_display();
}

void show_debug_status(control_command_window& w)
{
  w.print("\n");
  if (vorn_client_debug_logfile_failed()) {
    const char* name = vorn_client_get_debug_logfile_name();
    w.print("\n");
    w.print("Debug logging is currently DISABLED - unable to open debug file.\n");
    w.print("The failed filename is:  ");
    if (name)
      w.print(name);
    w.print("\n");
    w.print("\n");
    return;
  }
  const char* name = vorn_client_get_debug_logfile_name();
  char level[64];
  std::snprintf(level, sizeof level, "The current debug level is:     %d\n", vorn_debug_level.load());
  w.print(level);
  w.print("The current debug filename is:  ");
  if (name)
    w.print(name);
  w.print("\n");
}

void debuglevel_cmd(control_command_window& w, const char* text)
{
  if (!text) {
    show_debug_status(w);
    w.print("\n");
    w.print("To change the debug level, you must give a number between 0 and 3.\n");
    w.print("\n");
    return;
  }
  const int old_level = vorn_debug_level.load();
  const int new_level = decimal_or_zero(text);
  vorn_debug_level = new_level;
  char message[96];
  std::snprintf(message, sizeof message, "Debug level changed from %d to %d.\n", old_level, new_level);
  w.print("\n");
  w.print(message);
  w.print("\n");
}

void debugfilename_cmd(control_command_window& w, const char* text)
{
  std::string refused;
  const char* message;
  if (!text) {
    show_debug_status(w);
    message = "You must give a filename to change the debug file.\n";
  } else if (!(refused = client_own_file_kind(text)).empty()) {
    // The log only appends, but its lines would still change a file the
    // client keeps for itself. The old log stays as it is.
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Refusing '%s' as the debug log: it is %s.\n", vorn_log_quote(text).text(),
                               refused.c_str());
    refused = "Refusing '" + std::string(text) + "' as the debug log: it is " + refused +
              ".  Debug logfile not changed.\n";
    message = refused.c_str();
  } else {
    vorn_fixed_string old_name;
    const char* current = vorn_client_get_debug_logfile_name();
    const bool had_old_name = current != nullptr;
    // The old log goes back as what it was: the client's own, or a file
    // named earlier by the user.
    const bool old_was_users = vorn_client_debug_logfile_is_users();
    if (current)
      old_name.append(current);
    if (vorn_client_debug_logfile_is_open())
      vorn_client_debug_logfile_close();
    // A file the user names may be theirs: it is only appended to.
    vorn_client_set_users_debug_logfile_name(text);
    if (!vorn_client_debug_logfile_failed()) {
      message = "Debug logfile changed.\n";
    } else if (had_old_name) {
      if (old_was_users)
        vorn_client_set_users_debug_logfile_name(old_name.text);
      else
        vorn_client_set_debug_logfile_name(old_name.text);
      if (vorn_client_debug_logfile_failed())
        message = "Unable to open new logfile, and could not re-open old logfile.  No logfile currently set.\n";
      else
        message = "Unable to open new logfile, old logfile not changed.\n";
    } else {
      message = "Unable to open logfile.  Please try again with a different name/path.\n";
    }
  }
  w.print("\n");
  w.print(message);
  w.print("\n");
}
