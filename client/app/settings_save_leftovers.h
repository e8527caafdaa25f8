#pragma once
// At start, the temporaries that an earlier run's saves of the settings
// files left behind (a crash, a KILL or Ctrl-\ part-way through a save):
// "yorvane.cfg.tmp.XXXXXX" in the configuration directory and
// "<name>.cfg.tmp.XXXXXX" in "char_configs", one more at each such end, are
// removed, each logged. Only names of that form, only regular files, never
// through a link at such a name, and never a temporary another client
// sharing the folder is writing at this moment (its save holds a lock on it
// while it writes: vorn_atomic_save_leftovers). A configuration directory
// that is itself a link is entered, as the saves enter it; a linked
// "char_configs", which no save writes into, is not. GUI thread only.

void remove_settings_save_leftovers(const char* directory);
