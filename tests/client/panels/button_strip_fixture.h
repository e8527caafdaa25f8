#pragma once
// The display tests' frame with hooks that record the command lines the
// button strips send, a login state to answer with, and the blue button
// theme (its fills, lit, plain and disabled, are easy to tell apart).

#include "display_fixture.h"
#include "pixel_fixture.h"
#include "vorn_image_button.h"

#include <string>
#include <vector>

struct sent_command {
  std::string line;
  int echo;
  command_origin origin;
  bool operator==(const sent_command& o) const { return line == o.line && echo == o.echo && origin == o.origin; }
};

struct strip_hooks : recording_display_hooks {
  std::vector<sent_command> sent;
  int login = 0;
  int unlocks = 0;
  int theme = 1;
  int GetCurrentTheme() override { return theme; }
  int login_state() override { return login; }
  void display_unlock() override { ++unlocks; }
  void process_input_command(const char* line, int echo, command_origin origin) override
  {
    sent.push_back({line, echo, origin});
  }
};

class button_strip_test : public display_test {
protected:
  void SetUp() override;
  // A left press and release on the button, then the posted click handled.
  void press(vorn_image_button* button);
  // What the button shows now.
  static vorn_bitmap picture(vorn_image_button* button);
  // Whether any pixel of the rectangle has the colour, or nearly (text
  // pixels are blended with the fill).
  static bool has_colour(const vorn_bitmap& bitmap, const vorn_rgb& colour, int x0, int y0, int x1, int y1);

  strip_hooks strip;
};

// The blue theme's fills and labels.
extern const vorn_rgb lit_fill, plain_fill, disabled_fill, lit_label, disabled_label;

std::ostream& operator<<(std::ostream& os, const sent_command& c);
