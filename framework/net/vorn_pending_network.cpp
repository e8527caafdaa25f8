// Stand-in definition; see vorn_pending_network.h.
#include "vorn_pending_network.h"

void vorn_network_socket_startup() {}
