/*
 * Checks each element name against those already seen in the same record.
 */
#include "repeated_settings_elements.h"

#include "settings_file_read.h"

void repeated_settings_elements::note(const char* name)
{
  // insert returns false when the name is already in the set, so every later repeat is reported.
  if (!seen_.insert(name).second)
    in_.leave_out("holds " + std::string(name) + " more than once, and only the last one is used");
}
