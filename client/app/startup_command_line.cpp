/*
 * Walks the arguments once, left to right, logging each at debug level 2 and above, and sets
 * launcher_version from them. The argument after "-l" is copied there, and "-n" stores a fixed
 * marker. A later "-l" or "-n" overwrites an earlier one.
 */
#include "startup_command_line.h"

#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_words.h"
#include "wx_text_conversion.h"

#include <cstring>

char launcher_version[LAUNCHER_VERSION_SIZE] = "";

namespace {

void trace(const char* format, const char* argument)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf(format, argument);
}

void store_launcher_version(const char* text)
{
  // strncpy leaves the last byte untouched when text is long, so the next line ends the string: at
  // most 256 characters are kept.
  strncpy(launcher_version, text, LAUNCHER_VERSION_SIZE - 1);
  launcher_version[LAUNCHER_VERSION_SIZE - 1] = 0;
}

}  // namespace

void read_command_line(const wxArrayString& arguments)
{
  // Set by "-l" and used up by the very next argument, whatever it says: "-l -n" stores "-n" as
  // the version. A trailing "-l" leaves launcher_version unchanged.
  bool version_expected = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    vorn_fixed_string argument;
    wxstring_to_fixed_string(arguments[i], argument);
    if (i == 0) {
      trace("DEBUG - Command line executable name:  %s\n", argument.text);
    } else if (version_expected) {
      trace("DEBUG - Command line launcher version: %s\n", argument.text);
      store_launcher_version(argument.text);
      version_expected = false;
    } else if (same_word(argument.text, "-l")) {
      trace("DEBUG - Command line launcher flag:    %s\n", argument.text);
      version_expected = true;
    } else if (same_word(argument.text, "-n")) {
      trace("DEBUG - Command line old launcher:     %s\n", argument.text);
      store_launcher_version("(old style launcher)");
    } else {
      trace("DEBUG - Unknown command line arg:      %s\n", argument.text);
    }
  }
}
