/*
 * Storage for the system settings; each vote menu text is a heap copy that set_vote_menu_text
 * frees before replacing it.
 */
#include "config_system_settings.h"

#include <cstdlib>
#include <cstring>

char uuid[UUID_LENGTH + 1];
int uuid_create_time;
int last_voting_time;
int last_voting_reminder_time;
int voting_reminders = 1;
vote_menu_entry vote_menu_entries[VOTE_MENU_ENTRY_COUNT];

void set_vote_menu_text(char** field, const char* text)
{
  std::free(*field);
  *field = text ? strdup(text) : nullptr;
}
