/*
 * Forwards each request to the global main_window only while one exists, and drops it otherwise; a
 * null data pointer reaches the tag dispatch as an empty string of length 0.
 */
#include "connection_requests_pending.h"

#include "vorn_mw.h"

#include <cstring>

void pending_start_connect(int port)
{
  if (main_window)
    main_window->start_connect(port);
}

void pending_start_ssl_connect(int port)
{
  if (main_window)
    main_window->start_ssl_connect(port);
}

void pending_close_connection(const char* reason)
{
  if (main_window)
    main_window->close_connection(reason);
}

void pending_process_tagged_data(const char* tag, const char* data)
{
  if (main_window)
    main_window->process_tagged_data(tag, data ? data : "", data ? static_cast<int>(std::strlen(data)) : 0);
}
