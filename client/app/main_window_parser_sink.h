#pragma once
// Hands what the telnet and tag parser finds to the main window, and the
// game connection's status and close reports too. Calls arriving while no
// main window exists are dropped. GUI thread only.

#include "telnet_parser_sink.h"

class main_window_parser_sink : public telnet_parser_sink {
public:
  void begin_socket_data() override;
  void end_socket_data() override;
  void route_socket_text(const char* text, int length) override;
  void process_tagged_data(const char* tag_word, const char* data, int length) override;
  void input_echo_on() override;
  void input_echo_off() override;
  void ring_bell() override;
};

// The one sink the client's game connection uses.
main_window_parser_sink& the_main_window_parser_sink();
