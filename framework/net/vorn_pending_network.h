#pragma once
// Stand-in declaration of the network layer's start-up hook, built on another
// branch; this header and its .cpp go away when that branch is merged.

void vorn_network_socket_startup();
