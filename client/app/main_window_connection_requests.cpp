/*
 * Forwards the control commands' connection and tag requests to the main window, only while one
 * exists.
 */
#include "main_window_connection_requests.h"

#include "vorn_mw.h"

#include <cstring>

void main_window_start_connect(int port)
{
  if (main_window)
    main_window->start_connect(port);
}

void main_window_start_ssl_connect(int port)
{
  if (main_window)
    main_window->start_ssl_connect(port);
}

void main_window_close_connection(const char* reason)
{
  if (main_window)
    main_window->close_connection(reason);
}

void main_window_process_tag(const char* tag, const char* data)
{
  // A null data goes on as an empty string with length 0.
  if (main_window)
    main_window->process_tagged_data(tag, data ? data : "", data ? static_cast<int>(std::strlen(data)) : 0);
}
