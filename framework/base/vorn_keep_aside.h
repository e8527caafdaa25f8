#pragma once
// Keeping a file aside before it is replaced or removed: a file the program
// did not wholly understand or did not make may hold what someone needs, so
// it is first given a second name beside itself, "<path>.bad" (or ".bad2",
// ".bad3", ... when that name is taken: an earlier kept file is never
// overwritten). A hard link gives the name, so whatever appears at the kept
// name meanwhile is never replaced either, and a link at path is kept as
// the link it is. On a file system that makes no hard links (FAT, exFAT,
// some network mounts) a regular file is copied to the kept name instead,
// whole and on the disk before the call returns, and a link is made anew
// there. No state: any thread.

#include <string>

enum { VORN_KEPT_NAME_COUNT = 1000 };

// The n-th name a file at path is kept under, n from 1 to
// VORN_KEPT_NAME_COUNT: "<path>.bad", "<path>.bad2", ...
std::string vorn_kept_name(const std::string& path, int n);

// True when what is at path now also stands at the name in kept; false,
// with the reason in words in why_not, when no free name was found or it
// could not be kept (nothing is then left at any kept name).
bool vorn_keep_file_aside(const std::string& path, std::string& kept, std::string& why_not);
