#pragma once
// A file system that gives no file a second name (FAT, exFAT, some network
// mounts), for the life of the object: link() fails with EPERM, as it does
// there, and makes nothing. The test program's own link() stands in for the
// C library's (a program's definition is the one its calls reach, the
// library's included); while no object lives it makes the link as the
// library would. Only link() is refused, not linkat(). The test's own thread
// only, one object at a time; a forked child inherits the refusal.

class links_refused {
public:
  links_refused();
  ~links_refused();
  links_refused(const links_refused&) = delete;
  links_refused& operator=(const links_refused&) = delete;
};
