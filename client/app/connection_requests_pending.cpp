#include "connection_requests_pending.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_mw_services.h"

void pending_start_connect(int port)
{
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("pending_start_connect(%d) - the game connection is not built yet.\n", port);
  mw_services().start_connect();
}

void pending_start_ssl_connect(int port)
{
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("pending_start_ssl_connect(%d) - the direct TLS link is not built yet.\n", port);
}

void pending_close_connection(const char* reason)
{
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("pending_close_connection('%s') - the game connection is not built yet.\n",
                             reason ? reason : "(null)");
}

void pending_process_tagged_data(const char* tag, const char* data)
{
  (void)data;
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("pending_process_tagged_data('%s') - the tag dispatch is not built yet.\n",
                             tag ? tag : "(null)");
}
