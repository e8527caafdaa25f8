#include "session_only_values.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_xml_escape.h"

#include <set>
#include <utility>

namespace {

// Each name and value told. A server may send new names all session long:
// past the limit, a value is still left out, and no longer told.
std::set<std::pair<std::string, std::string>>& told()
{
  static std::set<std::pair<std::string, std::string>> values;
  return values;
}

}  // namespace

bool setting_value_can_be_saved(const char* name, const char* value)
{
  if (vorn_xml_carries_text(value))
    return true;
  auto& values = told();
  if (values.size() < SESSION_ONLY_VALUES_TOLD_LIMIT && values.emplace(name, value).second &&
      vorn_debug_level > 0)
    vorn_client_debug_printf("Keeping %s '%s' for this session only: it holds a control character that no XML 1.0 "
                             "file can carry.\n",
                             name, vorn_log_quote(value).text());
  return false;
}

void forget_session_only_values() { told().clear(); }
