#pragma once
// What a text control holds, read back through its own line access: every
// display line's text, with "\n" where a line ended with a line feed.
// Test thread only.

#include <string>

#include "vorn_textctrl.h"

inline std::string text_control_text(vorn_textctrl& control)
{
  std::string out, line;
  for (int i = 0; i < control.line_count(); ++i) {
    control.line_text(i, &line);
    out += line;
    if (control.get_line(i)->ends_with_newline)
      out += '\n';
  }
  return out;
}
