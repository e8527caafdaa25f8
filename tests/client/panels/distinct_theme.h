#pragma once
// A button theme whose 26 colours all differ, put in force for one scope,
// so that a picture shows which role each of its colours comes from.

#include "vorn_theme.h"

class distinct_button_theme {
public:
  distinct_button_theme() : saved_(current_button_theme)
  {
    for (int i = 0; i < VORN_THEME_COLOURS; ++i)
      theme_.colours[i] = vorn_rgb{20 + 9 * i, 250 - 9 * i, (i * 97) % 256};
    current_button_theme = &theme_;
  }
  ~distinct_button_theme() { current_button_theme = saved_; }
  distinct_button_theme(const distinct_button_theme&) = delete;
  distinct_button_theme& operator=(const distinct_button_theme&) = delete;
  const vorn_rgb& operator[](int role) const { return theme_[role]; }

private:
  vorn_button_theme theme_;
  const vorn_button_theme* saved_;
};
