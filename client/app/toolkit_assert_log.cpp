#include "toolkit_assert_log.h"

#include "vorn_debug_log.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

// Places already logged. The toolkit's source has a fixed set of them, but
// the set stays bounded all the same: past this many places nothing more is
// logged (a place that asserts keeps asserting, and one line of it is
// enough to find it).
enum { LOGGED_PLACE_LIMIT = 1000 };

std::mutex places_lock;
std::set<std::pair<std::string, int>>* logged_places = nullptr;  // guarded by places_lock; never freed

// True the first time a place is seen (and while the set has room).
bool first_report_of(const std::string& file, int line)
{
  std::lock_guard<std::mutex> guard(places_lock);
  if (!logged_places)
    logged_places = new std::set<std::pair<std::string, int>>;
  if (logged_places->size() >= LOGGED_PLACE_LIMIT)
    return false;
  return logged_places->emplace(file, line).second;
}

}  // namespace

void log_toolkit_assertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                           const wxString& message)
{
  const std::string place = file.utf8_string();
  if (!first_report_of(place, line))
    return;
  vorn_client_debug_printf("Toolkit assertion failed at %s:%d in %s(): %s%s%s (logged once per place, "
                           "carrying on).\n",
                           place.c_str(), line, function.utf8_string().c_str(), condition.utf8_string().c_str(),
                           message.empty() ? "" : ": ", message.utf8_string().c_str());
}

wxAssertHandler_t install_toolkit_assert_log() { return wxSetAssertHandler(log_toolkit_assertion); }
