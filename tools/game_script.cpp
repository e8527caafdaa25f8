/*
 * Parses a game script line by line into plain commands, login commands, "when" blocks, "arrive"
 * blocks and rooms, and matches received lines against those blocks. parse keeps a current
 * section, and a block header moves it, so every later non-header line lands in that section or
 * block until the next header. Rooms go straight into world_, which "when" and "arrive" headers
 * check at parse time. answer lower-cases the received line and returns the first "when" block, in
 * file order, whose room, rest and words all fit; arrivals returns every "arrive" block for a
 * room.
 */
#include "game_script.h"

#include <cctype>
#include <sstream>

namespace {

std::string lower(std::string s)
{
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits at the first single space only, and header words are matched case-sensitively; with no
// space the whole line is the word.
std::string command_word(const std::string& line) { return line.substr(0, line.find(' ')); }

std::string rest_of(const std::string& line)
{
  const size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

}  // namespace

std::string first_word_lower(const std::string& line)
{
  // Example: "  Go North" gives start 2 and end 4, so the result is "go"; a line of blanks gives
  // "", which a block word "-" matches.
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos)
    return std::string();
  size_t end = line.find_first_of(" \t", start);
  return lower(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string rest_lower(const std::string& line)
{
  const size_t start = line.find_first_not_of(" \t");
  const size_t gap = start == std::string::npos ? std::string::npos : line.find_first_of(" \t", start);
  // Example: "  Go  North Gate " gives start 2, gap 4, rest 6 and end 15, so the result is "north
  // gate".
  const size_t rest = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
  if (rest == std::string::npos)
    return std::string();
  const size_t end = line.find_last_not_of(" \t");
  return lower(line.substr(rest, end + 1 - rest));
}

bool game_script::parse(const std::string& text, std::string* error)
{
  enum { PLAIN, LOGIN, WHEN, ARRIVE } section = PLAIN;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // `error` must not be null; add_room's own reason is read before *error is overwritten with the
  // numbered message.
  auto fail = [&](const std::string& reason) {
    *error = "line " + std::to_string(number) + ": " + reason;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Drops a trailing CR so files with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    const std::string word = command_word(line);
    const std::string rest = rest_of(line);
    if (word == "room") {
      if (!world_.add_room(rest, error))
        return fail(*error);
      has_game_ = true;
      continue;
    }
    if (word == "on-login") {
      section = LOGIN;
      has_game_ = true;
      continue;
    }
    if (word == "when" || word == "arrive") {
      std::istringstream header(rest);
      script_block block;
      std::string words;
      if (!(header >> block.room) || (word == "when" && !(header >> words)))
        return fail(word + " needs a room" + (word == "when" ? " and words" : ""));
      // The room is looked up now, so a room must be declared above any block that names it; "*"
      // skips the check.
      if (block.room != "*" && !world_.find(block.room))
        return fail("no room '" + block.room + "' (rooms come before the blocks that name them)");
      std::istringstream list(words);
      std::string w;
      // Empty items (",,") are skipped; "-" becomes "", matching a line with no words, and "*"
      // stays "*".
      while (std::getline(list, w, ','))
        if (!w.empty())
          block.words.push_back(w == "-" ? std::string() : lower(w));
      std::string wanted;
      // Whatever follows the word list is the required rest, with trailing blanks trimmed; after
      // an arrive's room, any text fails.
      if (std::getline(header >> std::ws, wanted)) {
        if (word != "when")
          return fail("arrive takes only a room");
        block.rest_given = true;
        wanted.erase(wanted.find_last_not_of(" \t") + 1);
        block.rest = wanted == "-" ? std::string() : lower(wanted);
      }
      if (word == "when") {
        when_.push_back(block);
        section = WHEN;
      } else {
        arrive_.push_back(block);
        section = ARRIVE;
      }
      has_game_ = true;
      continue;
    }
    // Only inside blocks: plain commands may still wait for lines.
    if (section != PLAIN && (word == "expect" || word == "wait-login"))
      return fail("a block answers at once; '" + word + "' belongs to the plain commands");
    switch (section) {
    case PLAIN: plain_.push_back(line); break;
    case LOGIN: login_.push_back(line); break;
    // back() exists because WHEN and ARRIVE are only set right after a push.
    case WHEN: when_.back().commands.push_back(line); break;
    case ARRIVE: arrive_.back().commands.push_back(line); break;
    }
  }
  return true;
}

const script_block* game_script::answer(const std::string& room, const std::string& line) const
{
  const std::string word = first_word_lower(line);
  const std::string rest = rest_lower(line);
  for (const script_block& block : when_) {
    if (block.room != "*" && block.room != room)
      continue;
    // A block with no rest takes any rest; with rest "" it takes only lines that have a single
    // word.
    if (block.rest_given && block.rest != rest)
      continue;
    for (const std::string& w : block.words)
      if (w == "*" || w == word)
        return &block;
  }
  return nullptr;
}

std::vector<const script_block*> game_script::arrivals(const std::string& room) const
{
  std::vector<const script_block*> found;
  for (const script_block& block : arrive_)
    if (block.room == "*" || block.room == room)
      found.push_back(&block);
  return found;
}
