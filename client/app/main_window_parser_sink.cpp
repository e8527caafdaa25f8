/*
 * Passes the telnet parser's findings on to the main window, dropping them while none exists. Only
 * the bell bypasses the window and goes straight to the toolkit.
 */
#include "main_window_parser_sink.h"

#include "vorn_mw.h"

#include <wx/utils.h>

void main_window_parser_sink::begin_socket_data()
{
  if (main_window)
    main_window->begin_socket_data();
}

void main_window_parser_sink::end_socket_data()
{
  if (main_window)
    main_window->end_socket_data();
}

void main_window_parser_sink::route_socket_text(const char* text, int length)
{
  if (main_window)
    main_window->route_socket_text(text, length);
}

void main_window_parser_sink::process_tagged_data(const char* tag_word, const char* data, int length)
{
  if (main_window)
    main_window->process_tagged_data(tag_word, data, length);
}

void main_window_parser_sink::input_echo_on()
{
  if (main_window)
    main_window->input_echo_on();
}

void main_window_parser_sink::input_echo_off()
{
  if (main_window)
    main_window->input_echo_off();
}

// wxBell sounds the system bell whether or not a main window exists.
void main_window_parser_sink::ring_bell() { wxBell(); }

main_window_parser_sink& the_main_window_parser_sink()
{
  // A function-local static built on first use and destroyed at exit, unlike the heap-held hook
  // objects.
  static main_window_parser_sink sink;
  return sink;
}
