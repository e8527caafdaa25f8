#pragma once
// How a number read from a settings file is brought back into the range its
// use allows, and the one log line that tells such a repair. The character
// settings' table (dconfig_settings.h) gives each of its settings a rule;
// the record's font sizes, its popup windows' places and the system file's
// numbers take the same rules. GUI thread only (the log line).

#include <string>

// How a value outside its range is brought back into it.
enum dconfig_clamp_kind {
  clamp_bit,           // only bit 0 remains
  clamp_unsigned_max,  // as unsigned, above high becomes fallback
  clamp_range,         // outside low..high becomes fallback
  clamp_saturate,      // below low becomes low, above high becomes high
  clamp_theme_code,    // a code the client has no theme of becomes fallback
  clamp_odd_range,     // outside low..high becomes fallback; an even value
                       // within becomes the odd one above it (high is odd)
};

struct setting_range_rule {
  dconfig_clamp_kind clamp;
  int low, high, fallback;
};

// A switch: on or off.
constexpr setting_range_rule switch_rule = {clamp_bit, 0, 1, 0};

// The value brought into the rule's range.
int repaired_setting_value(const setting_range_rule& rule, int value);
// Why repaired_setting_value changes a value, in words for the log ("not
// from 1 to 400").
std::string setting_repair_reason(const setting_range_rule& rule);
// Brings *value into the rule's range. A change is logged at the starting
// debug level with the value found and the one used, so that the user sees
// why a setting is not what the file says, and what it is:
// "Repairing configured <name> '<found>': <reason>; using <used>."
void repair_configured_setting(const char* name, const setting_range_rule& rule, int* value);
