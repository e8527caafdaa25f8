/*
 * Brings a number read from a settings file back into its rule's range and explains any change.
 * repaired_setting_value picks the result by the rule's clamp kind. setting_repair_reason turns
 * the same kind into words. repair_configured_setting applies the first and logs with the second,
 * but only when the value changed.
 */
#include "setting_repair.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_theme.h"

#include <cstdio>

int repaired_setting_value(const setting_range_rule& rule, int value)
{
  switch (rule.clamp) {
  case clamp_bit:
    return value & 1;
  case clamp_unsigned_max:
    // Both sides are cast to unsigned, so a negative value counts as huge: with high 400, -1
    // becomes fallback just as 401 does. low is never looked at.
    return static_cast<unsigned>(value) > static_cast<unsigned>(rule.high) ? rule.fallback : value;
  case clamp_range:
    return (value < rule.low || value > rule.high) ? rule.fallback : value;
  case clamp_saturate:
    return value < rule.low ? rule.low : (value > rule.high ? rule.high : value);
  case clamp_theme_code:
    return vorn_theme_index(value) < 0 ? rule.fallback : value;
  case clamp_odd_range:
    // With low 1 and high 9, 4 becomes 5, 7 stays 7, and 10 becomes fallback.
    return (value < rule.low || value > rule.high) ? rule.fallback : (value | 1);
  }
  return value;
}

std::string setting_repair_reason(const setting_range_rule& rule)
{
  switch (rule.clamp) {
  case clamp_bit:
    return "a switch keeps only its lowest bit";
  case clamp_unsigned_max:
  case clamp_range:
  case clamp_saturate: {
    char range[64];
    std::snprintf(range, sizeof range, "not from %d to %d", rule.low, rule.high);
    return range;
  }
  case clamp_theme_code:
    return "not a theme code the client knows";
  case clamp_odd_range: {
    char range[64];
    std::snprintf(range, sizeof range, "not an odd number from %d to %d", rule.low, rule.high);
    return range;
  }
  }
  return "not a value it takes";
}

void repair_configured_setting(const char* name, const setting_range_rule& rule, int* value)
{
  const int found = *value;
  *value = repaired_setting_value(rule, found);
  // A value that was already in range is left as found and not logged.
  if (*value != found && vorn_debug_level > 0)
    vorn_client_debug_printf("Repairing configured %s '%d': %s; using %d.\n", name, found,
                             setting_repair_reason(rule).c_str(), *value);
}
