#pragma once
// The test game server's script, read once at start. Besides the plain
// commands run from the top (as before), a script can hold a small game:
//
//   room <name> <x> <y> <terrain> <exits>   a room of the world (demo_world)
//   on-login                                 block run at every login, so a
//                                            second connection plays again
//   when <room|*> <word>[,<word>...] [<rest>]
//                                            block run for a received line
//                                            whose first word is one of the
//                                            words (any case) while the player
//                                            is in that room; the word "*"
//                                            takes any line, the word "-" a
//                                            line with no words; with <rest>,
//                                            only a line whose words after the
//                                            first are <rest> (any case; "-"
//                                            for none); the first matching
//                                            block in the file runs
//   arrive <room|*>                          blocks run, in file order, when
//                                            the player enters the room
//
// A block runs until the next block header. Blocks may not wait for lines
// ("expect", "wait-login"): a game answers every line at once. Plain data;
// the server's main thread.

#include "demo_world.h"

#include <string>
#include <vector>

struct script_block {
  std::string room;                // "*" for any room
  std::vector<std::string> words;  // lower case; "*" for any line, "" for a line with no words
  bool rest_given = false;         // whether the words after the first must be `rest`
  std::string rest;                // lower case; "" for none
  std::vector<std::string> commands;
};

class game_script {
public:
  // False, with the line and reason in `error`, on a malformed script.
  bool parse(const std::string& text, std::string* error);

  const std::vector<std::string>& plain_commands() const { return plain_; }
  const std::vector<std::string>& login_commands() const { return login_; }
  // The block that answers `line` in `room`, or null.
  const script_block* answer(const std::string& room, const std::string& line) const;
  // The arrival blocks for `room`, in file order.
  std::vector<const script_block*> arrivals(const std::string& room) const;
  const demo_world& world() const { return world_; }
  bool has_game() const { return has_game_; }

private:
  std::vector<std::string> plain_;
  std::vector<std::string> login_;
  std::vector<script_block> when_;
  std::vector<script_block> arrive_;
  demo_world world_;
  bool has_game_ = false;
};

// The first word of a received line, in lower case.
std::string first_word_lower(const std::string& line);
// The words after the first, in lower case, without the blanks around them.
std::string rest_lower(const std::string& line);
