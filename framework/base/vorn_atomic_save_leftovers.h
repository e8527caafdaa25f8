#pragma once
// The temporaries that saves through atomic_file_save left behind when their
// process ended part-way (a crash, a KILL, a dump on Ctrl-\): nothing else
// removes them, and each such end adds one. A temporary still locked is one
// a live process is writing at this moment (another program sharing the
// folder) and is left to it; so is anything that is not a regular file, a
// link at such a name (never followed: its target is left as it is), and
// every name not of the temporaries' form. Any thread; no state.

#include <functional>
#include <string>
#include <vector>

// Whether a link at the folder's own name is followed: only for a folder
// the caller's saves themselves reach through such a link (a settings
// folder the user keeps elsewhere and links in), since only there are
// their temporaries.
enum vorn_leftovers_folder_link { VORN_FOLDER_LINK_REFUSED, VORN_FOLDER_LINK_FOLLOWED };

// Removes from folder the unlocked temporaries "<file>.tmp.XXXXXX" of the
// files whose names saved_file takes, and gives the paths removed.
std::vector<std::string> vorn_remove_atomic_save_leftovers(const std::string& folder,
                                                           const std::function<bool(const std::string&)>& saved_file,
                                                           vorn_leftovers_folder_link link = VORN_FOLDER_LINK_REFUSED);
