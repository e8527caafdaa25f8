/*
 * A fixed table maps menu ids to site paths and to the message shown once the browser starts.
 * find_menu_web_page searches that table in order, and menu_web_page_url builds the URL for the
 * entry it returns. The URL takes its host name from the given web host. Its port is 8080 for
 * help-server pages and the web host's own port for the others.
 */
#include "menu_web_pages.h"

namespace {

enum { HELP_SERVER_PORT = 8080 };

// Ids must be unique. The search returns the first match, so a second entry for an id would never
// be reached. An id that is not listed gets null.
const menu_web_page pages[] = {
    {79, false, "/?tv", "\nOpening the main Yorvane web page in your browser..."},
    {80, false, "/forum", "\nOpening the Yorvane Player Forums in your browser..."},
    {82, true, "/help", "\nOpening the help page search engine in your browser..."},
    {83, false, "/maps?tv", "\nOpening the Yorvane Maps page in your web browser..."},
    {84, true, "/shops", "\nOpening the Yorvane Stores and Shops page in your web browser..."},
    {85, true, "/spells", "\nOpening the Yorvane Spells and Skills page in your web browser..."},
    {86, false, "/quests?tv", "\nOpening the Yorvane Quest Guides in your web browser..."},
    {88, true, "/rules", "\nOpening the Yorvane Rules in your web browser..."},
    {89, true, "/commands", "\nOpening the Yorvane Command list in your web browser..."},
    {90, true, "/socials", "\nOpening the Yorvane Social list in your web browser..."},
    {91, true, "/faq", "\nOpening the Yorvane FAQ in your web browser..."},
    {92, true, "/changes", "\nOpening the Yorvane Changelog in your web browser..."},
};

}  // namespace

const menu_web_page* find_menu_web_page(int menu_id)
{
  for (const menu_web_page& page : pages)
    if (page.menu_id == menu_id)
      return &page;
  return nullptr;
}

std::string menu_web_page_url(const menu_web_page& page, const host_and_port& web_host)
{
  const int port = page.on_help_server ? HELP_SERVER_PORT : web_host.port;
  std::string url = "http://" + web_host.host;
  // Plain HTTP's own port (the updater's default) is the one a URL leaves out.
  if (port != VORN_HTTP_DEFAULT_PORT)
    url += ":" + std::to_string(port);
  // Every path starts with '/' and may carry a query such as "?tv", so it is appended as it
  // stands.
  return url + page.path;
}
