#pragma once
// The data of the numbered button tags. A hint button's ("b3") is a label
// line and then the command, which runs to the end of the data (further
// lines included); an F-key button's ("bf3") is one label line after any
// leading line feeds. Labels are cut to what a fixed string holds before a
// button cuts them to its own size. No state: any thread.

#include <string>

enum { BUTTON_LABEL_MAX = 5999 };

struct hint_button_data {
  std::string label;
  std::string command;  // empty: the button is taken out of the column
};

hint_button_data read_hint_button_data(const char* data);

// Empty when the data holds nothing but line feeds: the key is cleared.
std::string read_fkey_button_label(const char* data);
