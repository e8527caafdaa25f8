#pragma once
// Settings of the installation rather than of a character: the client
// identifier sent to the server, and voting values that are only loaded,
// kept and written back. Stored in the system configuration file.
// GUI thread only.

enum { VOTE_MENU_ENTRY_COUNT = 16, UUID_LENGTH = 32 };

// The identifier is 32 characters however it arrives (default, server tag or
// file), so that what is set is what is saved and loaded back.
extern char uuid[UUID_LENGTH + 1];
extern int uuid_create_time;
extern int last_voting_time;
extern int last_voting_reminder_time;
extern int voting_reminders;

struct vote_menu_entry {
  char* name;  // owned, or none
  char* url;   // owned, or none
};
extern vote_menu_entry vote_menu_entries[VOTE_MENU_ENTRY_COUNT];

// Replaces an entry's text with a copy of the given one (none clears it).
void set_vote_menu_text(char** field, const char* text);
