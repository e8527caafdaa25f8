#pragma once
// Where the client's own texts (help, About, announcements, menu results) are
// printed: the main display in the client, a recorder in tests.
// GUI thread only.

class local_text_output {
public:
  virtual ~local_text_output() = default;
  // Starts a block of the client's own text: follow the newest text, plain
  // colours, a fresh line.
  virtual void begin_local_output() = 0;
  virtual void print(const char* text) = 0;
  // Two packed colour attributes, as the display's colour parser takes them
  // (0x33 is yellow, 0x37 white, 1 bold, 0 normal).
  virtual void set_ansi_attributes(int a, int b) = 0;
  virtual void refresh() = 0;
};
