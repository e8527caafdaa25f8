#pragma once
// The plain text an ANSI display has shown so far, as its saved plain-text
// log would hold it (colour codes interpreted, so absent), and its saved
// logs themselves. Saving closes the display's current style run, which
// changes nothing that is shown.

#include "text_occurrences.h"
#include "vorn_main_display.h"  // so a main display converts to its base

#include <cstdio>
#include <cstdlib>
#include <string>

// The display's saved log, as its save writes it: plain text or HTML.
inline std::string ansi_display_log(vorn_ansi_display& display, bool html)
{
  char* buffer = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&buffer, &size);
  if (!file)
    return std::string();
  if (html)
    display.save_html_log(file);
  else
    display.save_text_log(file);
  std::fclose(file);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

inline std::string ansi_display_text(vorn_ansi_display& display) { return ansi_display_log(display, false); }
