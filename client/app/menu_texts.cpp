/*
 * Writes the client's fixed help, About and colour-announcement texts through any
 * local_text_output. Every block opens with begin_local_output and ends with refresh. The help and
 * About blocks are framed by the same rule, so a test recorder sees the same calls as the main
 * display.
 */
#include "menu_texts.h"

const char* const client_version = "1.098-g64-rc4";

void print_help_separator(local_text_output& out)
{
  // 1 turns bold on and 0x33 sets yellow before the rule; 0 and 0x37 then restore normal white.
  out.set_ansi_attributes(1, 0x33);
  out.print("\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  out.set_ansi_attributes(0, 0x37);
}

void print_keyboard_shortcuts(local_text_output& out, bool playing)
{
  // Each entry starts with its own newline, so the list prints one line per entry and leaves the
  // cursor at the end of the last one.
  static const char* const lines[] = {
      "\nKeyboard controls you can use with this client:",
      "\n",
      "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
      "\nEscape            - erase current line",
      "\nControl C         - (break) erase current line and stop all aliases",
      "\nControl \\         - (abort) erase current line and stop all aliases",
      "\nControl K         - erase/kill current line",
      "\nControl M         - toggle automap window",
      "\nControl P         - toggle hitpoint display bar",
      "\nControl S         - freeze screen scrolling",
      "\nControl Z         - freeze screen scrolling",
      "\nControl Q         - unfreeze screen scrolling",
      "\nControl -         - decrease font size",
      "\nControl +         - increase font size",
      "\nControl [         - decrease automap size",
      "\nControl ]         - increase automap size",
      "\nControl {         - decrease input window size",
      "\nControl }         - increase input window size",
      "\nControl 1-9       - quick open/close of popup windows",
      "\nControl-Shift 1-9 - quick enable/disable of various features",
  };
  out.begin_local_output();
  out.print("\n");
  print_help_separator(out);
  for (const char* line : lines)
    out.print(line);
  // The F-key line is printed between the fixed list and the Up/Down line, and only while playing.
  if (playing)
    out.print("\nF1-F12            - trigger aliases 'f01' through 'f12'");
  out.print("\nUp/Down           - look through previous commands");
  print_help_separator(out);
  out.print("\n");
  out.refresh();
}

void print_in_game_help_unavailable(local_text_output& out, bool connected)
{
  out.begin_local_output();
  out.print("\n");
  print_help_separator(out);
  out.print("\n");
  // connected true means a link is up but login has not finished. Otherwise the text asks for a
  // connection first.
  out.print(connected ? "\nSorry, but in-game help isn't available until after you have logged in."
                      : "\nYou must be connected to the server to view the in-game help.");
  out.print("\n(The on-line help is the same, you could try there instead.)");
  out.print("\n");
  print_help_separator(out);
  out.print("\n");
  out.refresh();
}

void print_about(local_text_output& out, const char* launcher_version, const char* config_directory,
                 bool can_ask_server)
{
  out.begin_local_output();
  out.print("\n");
  print_help_separator(out);
  out.print("\nYorvane Client Version: ");
  out.print(client_version);
  // A null or empty launcher version leaves its line out. A null configuration directory prints an
  // empty value.
  if (launcher_version && *launcher_version) {
    out.print("\nLauncher Version:          ");
    out.print(launcher_version);
  }
  out.print("\nClient config directory:   ");
  out.print(config_directory ? config_directory : "");
  out.print("\n");
  out.print("\nCopyright (c) the Tavlin developers. Yorvane is a game of its own makers.");
  print_help_separator(out);
  out.print("\n");
  // Printed after the closing rule and its newline, so it appears below the framed block.
  if (!can_ask_server)
    out.print("\nUnable to retrieve server version.");
  out.refresh();
}

void announce_ansi_colors(local_text_output& out, const char* word)
{
  // Two blank lines precede the sentence and one follows it, with no rule around it.
  out.begin_local_output();
  out.print("\n");
  out.print("\n");
  out.print("Future text will now use ");
  out.print(word);
  out.print(" ansi colors.\n");
  out.print("\n");
  out.refresh();
}
