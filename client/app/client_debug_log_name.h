#pragma once
// The client's own debug log ("tavlin_log.txt" in the configuration
// directory) is a file of its own. A name there that is another name of one
// of the client's own files (a hard link to "yorvane.cfg", a character's
// file, a sound pack list) would have the log's lines appended into that
// file, which the client would then take for the user's change, and a full
// log cut in place would empty it. Such a name is taken from that file
// (which keeps its own name and bytes: only a name that has another is
// taken) and the log starts as a new file there; when the name cannot be
// taken, there is no log. GUI thread only (client_own_files.h).

#include <string>

struct client_debug_log_naming {
  // What the file at the name was, in words for the player ("one of the
  // client's own settings files"), when it was one of the client's own;
  // empty when it was not (the log is named as it is).
  std::string own_kind;
  // Why the name could not be taken from that file, and so there is no
  // log; empty when the log is named.
  std::string refused;
};

// Names path as the client's own debug log, as above.
client_debug_log_naming name_client_debug_log(const char* path);
