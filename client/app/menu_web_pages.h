#pragma once
// The pages of the game's web site that the "Online Info" and "Maps" menus
// open: on the web host itself, or on its help server (port 8080 of the same
// host). Plain data; any thread.

#include "server_settings.h"

#include <string>

struct menu_web_page {
  int menu_id;
  bool on_help_server;
  const char* path;
  // Printed after the browser was started.
  const char* message;
};

// The page of a menu id; null for ids that open none.
const menu_web_page* find_menu_web_page(int menu_id);
// "http://host[:port]/path", the port left out when it is HTTP's own.
std::string menu_web_page_url(const menu_web_page& page, const host_and_port& web_host);
