#pragma once
// The updater's temporary files: every file it writes (a download, the
// manifest) is first made under a fresh name beside its target, then renamed
// onto it. The names are ".update-" and six letters or digits, chosen by
// mkstemp, which creates the file itself and so never opens a link or an
// older file. A run that ends in the middle leaves such a file behind; the
// next run recognises it by the same name and removes it.
//
// Any thread; no state.

#include "vorn_fixed_string.h"

// Creates a fresh temporary file in the directory of target (its text up to
// the last '/'; the working directory when there is none), open for writing
// with mode 0600. The descriptor, its name in temporary; -1 when none could
// be made.
int vorn_update_temp_file_beside(const char* target, vorn_fixed_string& temporary);

// Whether a file name (the last part of a path) is one that
// vorn_update_temp_file_beside makes.
bool vorn_update_temp_file_is_own_name(const char* leaf);
