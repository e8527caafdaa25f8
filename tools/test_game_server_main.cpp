// A stand-in game server for end-to-end tests of the client: it listens on
// loopback (a port the system chooses, or one given), speaks the framework's
// TLS packet protocol with a throwaway CA and server certificate, logs the
// client in with the hashed-password form from a stored full hash, plays
// scripted game text as type 0x1100 packets and reports everything it
// receives.
//
//   test_game_server [--port N] [--cert-dir DIR] [--script FILE] [--record FILE]
//                    [--user NAME] [--password WORD] [--no-stdin]
//                    [--sound-pack DIR] [--web-port N]
//
// With --sound-pack it is also the game's web host on loopback: it serves
// the files of DIR as the sound pack, with their list (sound_pack_site.h).
//
// Without --cert-dir the certificates are made in a fresh directory under
// the temporary directory (TMPDIR, else /tmp) that is removed at the end,
// a stop signal's (stop_signals.h) included.
//
// Standard output, one event per line, flushed at once (the record file gets
// the same lines):
//   listening 127.0.0.1 <port>      first line: where to connect
//   ca <file>                       the CA file a client must trust
//   web 127.0.0.1 <port>            the sound pack's web host (--sound-pack)
//   http <status> <path>            every request the web host answered
//   status <n> [<reason>]           login progress of the player entry
//   login <user>                    a client logged in
//   closed <reason>                 the client's connection closed
//   packet <type> <bytes>           every packet received
//   line <text>                     every line of received game text (a
//                                   line of 65536 bytes or more in pieces)
//   transaction <type> <outcome> <bytes>
//   records <n> written             a "records" command is on the wire
//   done                            the script ran to its end
// Bytes and texts are escaped: \n \r \t \e \\ and \xHH for other bytes
// outside printable ASCII.
//
// Commands (from the script file, then from standard input), one per line:
//   send <text>           one 0x1100 packet with the unescaped text
//   packet <type> <text>  one packet of any type (decimal or 0x hex)
//                         (a packet's text is at most 64998 bytes: a longer
//                         one is refused with the event "error packet <type>
//                         too large <n> bytes", as are "records" of it)
//   sendfile <file> [n]   the file's bytes as 0x1100 packets of at most n
//                         bytes (default 4000, at most 64998)
//   records <n> <text>    n 0x1100 packets of the unescaped text, each "%n"
//                         in it replaced by the packet's number (0 to n-1),
//                         each written as its own TLS record; then, once
//                         the client's kernel has them all, the event
//                         "records <n> written"
//   flood <kind> <n> [<size>]
//                         game text that inflates far beyond what it takes
//                         on the wire: n packets of at most <size> bytes
//                         (100 to 64998, the most when left out),
//                         each the line "flood <i>" (i from 0) and as many
//                         whole units as fit: kind "text" a line of prose,
//                         "config" a "config" tag that hides the hint
//                         buttons and one that shows them again, "layout"
//                         the same two "config" tags each followed by 64
//                         "areaname" tags (so that a pass of the client's
//                         tags sees the panel change), "sound" a "sound"
//                         tag, "numbered" a line "line <k>" and a "sound"
//                         tag, k counting the lines of the whole flood from
//                         0. Packets are made only as fast as the client
//                         takes them, so the server's own queue
//                         stays small; then the event "flood <kind> <n>
//                         queued", for "numbered" followed by
//                         " <lines> lines"
//   transaction <type> <text>
//                         a transaction request; its outcome is reported as
//                         "transaction <type> acknowledged|refused|timed out|
//                         destroyed <escaped reply data>"
//   wait-login            until a client is logged in
//   expect <text>         until a received line contains the text
//   sleep <ms>
//   close                 closes the client's connection
//   quit                  ends the server
// Blank lines and lines starting with '#' are skipped. Commands wait for
// earlier waiting commands; "send" and "packet" wait for a login.
//
// A script can also hold a small game (game_script.h): its login block runs
// at every login, its "when" blocks answer the lines the client sends, and
// two more commands move the player:
//   walk <room> [<mode letter>]  puts the player in the room: the map and
//                         dirs tags for it, then the room's arrival blocks
//   go <word>             one step in the direction the word names (the
//                         block's triggering word when it is left out): the
//                         map slides in from the old room; without such an
//                         exit, a walkfail tag and a line that says so
//   look                  the current room's own arrival blocks again
// In a "when" block, "$0" is the line it answers and "$*" that line after
// its first word.

#include "game_script.h"
#include "server_certificates.h"
#include "sound_pack_site.h"
#include "stop_signals.h"
#include "vorn_fixed_string.h"

#include "vorn_hex_digit.h"
#include "vorn_password_hash.h"
#include "vorn_random.h"
#include "vorn_remote_connection_listener.h"
#include "vorn_remote_server_entry.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_framer.h"
#include "vorn_socket_packet_transaction.h"
#include "vorn_ssl_context.h"
#include "vorn_throwaway_certificate.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

FILE* record_file = nullptr;

// The most game text one packet carries: the frame layer stores a packet
// with its 2-byte type as one unit of at most 65000 bytes, and a larger one
// fails the connection.
const int largest_packet_text = VORN_FRAME_MAX_UNIT - VORN_PACKET_HEADER_SIZE;

double now_seconds()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

void event(const std::string& line)
{
  fprintf(stdout, "%s\n", line.c_str());
  fflush(stdout);
  if (record_file) {
    fprintf(record_file, "%s\n", line.c_str());
    fflush(record_file);
  }
}

std::string escape(const char* bytes, size_t n)
{
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case 27: out += "\\e"; break;
    case '\\': out += "\\\\"; break;
    default:
      if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      }
    }
  }
  return out;
}

std::string unescape(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'e': out += '\x1b'; break;
    case 'x':
      if (i + 2 < text.size() && vorn_hex_digit_value(text[i + 1]) >= 0 && vorn_hex_digit_value(text[i + 2]) >= 0) {
        out += static_cast<char>(vorn_hex_digit_value(text[i + 1]) * 16 + vorn_hex_digit_value(text[i + 2]));
        i += 2;
      } else {
        out += "\\x";
      }
      break;
    default: out += c;
    }
  }
  return out;
}

// The one account a client logs in with; the server keeps only its full hash.
class player_entry : public vorn_remote_server_entry {
public:
  static const size_t max_line_bytes = 65536;
  std::vector<std::string> received_lines;
  std::string partial_line;
  bool logged_in = false;
  std::function<void(const std::string&)> on_line;
  std::function<void()> on_login;

  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    const char* payload = reinterpret_cast<const char*>(packet->payload());
    size_t n = static_cast<size_t>(packet->payload_length());
    event("packet " + std::to_string(packet->get_type()) + " " + escape(payload, n));
    if (packet->get_type() != 0x1100)
      return;
    for (size_t i = 0; i < n; ++i) {
      if (payload[i] != '\n') {
        partial_line += payload[i];
        // A client that never ends its line must not grow it without end.
        if (partial_line.size() >= max_line_bytes)
          finish_line();
        continue;
      }
      if (!partial_line.empty() && partial_line.back() == '\r')
        partial_line.pop_back();
      finish_line();
    }
  }

  void finish_line()
  {
    event("line " + escape(partial_line.data(), partial_line.size()));
    received_lines.push_back(partial_line);
    const std::string line = partial_line;
    partial_line.clear();
    if (on_line)
      on_line(line);
  }

  int process_received_transaction(vorn_socket_packet_transaction*) override { return 0; }

  void connection_status_report(int status, const char* reason) override
  {
    event("status " + std::to_string(status) + (reason ? std::string(" ") + reason : ""));
    if (status == VORN_STATUS_CONFIRMED) {
      logged_in = true;
      partial_line.clear();
      event(std::string("login ") + user_name);
      if (on_login)
        on_login();
    }
  }

  void notify_connection_closed(const char* reason) override
  {
    logged_in = false;
    event(std::string("closed ") + (reason ? reason : "(no reason)"));
  }
};

// Whether the client's socket still holds output not handed to the kernel.
bool output_pending(player_entry* player)
{
  vorn_server_socket_remote_connection* socket = player->socket;
  return socket && (socket->requeued_frame || socket->manager.framer.has_output());
}

// Writes until the client's socket holds no output, waiting for room in the
// kernel; false when the connection went or no room came within a second.
bool write_out(player_entry* player)
{
  const double give_up = now_seconds() + 1;
  while (output_pending(player)) {
    if (!player->socket || now_seconds() > give_up)
      return false;
    pollfd writable{player->socket->descriptor.descriptor, POLLOUT, 0};
    poll(&writable, 1, 10);
    vorn_server_socket::write_sockets();
  }
  return true;
}

bool read_whole_file(const char* path, std::string* out)
{
  FILE* f = fopen(path, "rb");
  if (!f)
    return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
    out->append(buffer, n);
  fclose(f);
  return true;
}

// A scripted request; reports its outcome as an event.
class scripted_transaction : public vorn_socket_packet_transaction {
public:
  explicit scripted_transaction(int type) : vorn_socket_packet_transaction(type) {}
  void process_callback(int status) override
  {
    static const char* const outcomes[] = {"acknowledged", "refused", "timed out", "destroyed"};
    std::string reply;
    if (incoming_packet) {
      unsigned char chunk[4096];
      int n;
      while ((n = get_data(chunk, sizeof chunk)) > 0)
        reply.append(reinterpret_cast<char*>(chunk), n);
    }
    event("transaction " + std::to_string(transaction_type) + " " +
          (status >= 0 && status <= 3 ? outcomes[status] : "unknown") + " " + escape(reply.data(), reply.size()));
  }
};

struct command_runner {
  player_entry* player;
  std::deque<std::string> pending;
  double sleep_until = 0;
  bool quit = false;
  bool script_done_reported = true;
  size_t expect_from = 0;  // received lines before this index are already matched

  // The game: its blocks' commands wait here (never for lines), in front of
  // the plain commands, and start afresh at every login.
  const game_script* game = nullptr;
  std::deque<std::string> scene;
  double scene_sleep_until = 0;
  const demo_room* room = nullptr;

  void start_game()
  {
    if (!game || !game->has_game())
      return;
    scene.clear();
    scene_sleep_until = 0;
    room = nullptr;
    for (const std::string& line : game->login_commands())
      scene.push_back(line);
  }

  // A line from the client: the first block that answers it, with a bare
  // "go" given the line's own first word.
  void react(const std::string& line)
  {
    if (!game || !game->has_game())
      return;
    const script_block* block = game->answer(room ? room->name : std::string(), line);
    if (!block) {
      event("unanswered " + escape(line.data(), line.size()));
      return;
    }
    for (const std::string& command : block->commands)
      scene.push_back(command == "go" ? "go " + first_word_lower(line) : with_line(command, line));
  }

  // "$0" in a block's command stands for the whole line it answers, "$*" for
  // the line after its first word. The player's text is escaped so that it
  // stays text: no escapes of this file's own, and a ";" cannot end a tag.
  static std::string with_line(const std::string& command, const std::string& line)
  {
    if (command.find('$') == std::string::npos)
      return command;
    const size_t start = line.find_first_not_of(" \t");
    const size_t gap = start == std::string::npos ? std::string::npos : line.find_first_of(" \t", start);
    const size_t rest = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
    auto quoted = [](const std::string& text) {
      std::string out;
      for (char c : text) {
        if (c == '\\')
          out += "\\\\";
        else if (c == ';')
          out += ";;";
        else
          out += c;
      }
      return out;
    };
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
      if (command[i] == '$' && i + 1 < command.size() && (command[i + 1] == '0' || command[i + 1] == '*')) {
        out += quoted(command[i + 1] == '0' ? line : (rest == std::string::npos ? std::string() : line.substr(rest)));
        ++i;
      } else {
        out += command[i];
      }
    }
    return out;
  }

  // When the runner must run again of its own accord (a script's sleep),
  // in now_seconds() time; 0 when it is busy (a flood being queued) and -1
  // when only input (a login, a line from the client) can move it on.
  double next_due(double now) const
  {
    if (flood.active)
      return 0;
    double due = -1;
    if (!scene.empty())
      due = scene_sleep_until;
    if (!pending.empty() && sleep_until > now && (due < 0 || sleep_until < due))
      due = sleep_until;
    return due;
  }

  // Runs commands until one has to wait. Returns when nothing more can run.
  void run()
  {
    if (flood.active)
      pump_flood();
    while (!scene.empty() && !quit && now_seconds() >= scene_sleep_until) {
      if (!player->is_connected()) {
        scene.clear();  // the next login starts the game again
        break;
      }
      std::string line = scene.front();
      scene.pop_front();
      execute(line, &scene_sleep_until);
    }
    while (!pending.empty() && !quit) {
      if (now_seconds() < sleep_until)
        return;
      std::string line = pending.front();
      std::string word = line.substr(0, line.find(' '));
      std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
      if (word.empty() || word[0] == '#') {
        pending.pop_front();
        continue;
      }
      if ((word == "send" || word == "packet" || word == "sendfile" || word == "records" || word == "transaction" ||
           word == "wait-login" || word == "walk" || word == "go" || word == "flood") &&
          !player->is_connected())
        return;
      // Commands after a flood wait until all of it is queued.
      if (flood.active)
        return;
      if (word == "expect" && !matched(rest))
        return;
      pending.pop_front();
      if (word != "wait-login" && word != "expect")
        execute(line, &sleep_until);
      if (pending.empty() && !script_done_reported) {
        script_done_reported = true;
        event("done");
      }
    }
  }

  // One command that does not wait for anything but its own sleep.
  void execute(const std::string& line, double* sleep_until_out)
  {
    std::string word = line.substr(0, line.find(' '));
    std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
    if (word == "send") {
      send_packet(0x1100, unescape(rest));
    } else if (word == "packet") {
      std::string type = rest.substr(0, rest.find(' '));
      std::string body = rest.size() > type.size() ? rest.substr(type.size() + 1) : std::string();
      send_packet(static_cast<int>(strtol(type.c_str(), nullptr, 0)), unescape(body));
    } else if (word == "sendfile") {
      send_file(rest);
    } else if (word == "records") {
      send_records(rest);
    } else if (word == "flood") {
      start_flood(rest);
    } else if (word == "transaction") {
      std::string type = rest.substr(0, rest.find(' '));
      std::string body = rest.size() > type.size() ? rest.substr(type.size() + 1) : std::string();
      scripted_transaction* t = new scripted_transaction(static_cast<int>(strtol(type.c_str(), nullptr, 0)));
      std::string bytes = unescape(body);
      t->write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      player->queue_transaction(t);
    } else if (word == "sleep") {
      *sleep_until_out = now_seconds() + atoi(rest.c_str()) / 1000.0;
    } else if (word == "close") {
      if (player->socket)
        player->socket->close_delayed("closed by script");
    } else if (word == "quit") {
      quit = true;
    } else if (word == "walk") {
      walk(rest);
    } else if (word == "go") {
      go(rest);
    } else if (word == "look") {
      look();
    } else {
      event("error unknown command " + escape(line.data(), line.size()));
    }
  }

  void walk(const std::string& arguments)
  {
    const std::string name = arguments.substr(0, arguments.find(' '));
    const demo_room* target = game ? game->world().find(name) : nullptr;
    if (!target) {
      event("error no room " + escape(name.data(), name.size()));
      return;
    }
    const char mode = arguments.size() > name.size() + 1 ? arguments[name.size() + 1] : '@';
    enter(*target, DEMO_NO_DIRECTION, mode);
  }

  void go(const std::string& word)
  {
    const demo_direction direction = demo_direction_from_word(word);
    const demo_room* next = room && game ? game->world().neighbour(*room, direction) : nullptr;
    if (next) {
      enter(*next, direction, '@');
      return;
    }
    std::string refusal;
    const int bump = demo_walkfail_number(direction);
    if (bump >= 0)
      refusal = ";swalkfail;" + std::to_string(bump) + ";ewalkfail;";
    refusal += "\nAlas, you cannot go that way.\n";
    send_packet(0x1100, refusal);
  }

  // The current room's own arrival blocks again (not those for every room).
  void look()
  {
    if (!room)
      return;
    std::vector<std::string> words;
    for (const script_block* block : game->arrivals(room->name))
      if (block->room != "*")
        words.insert(words.end(), block->commands.begin(), block->commands.end());
    scene.insert(scene.begin(), words.begin(), words.end());
  }

  // The map and the exits first, then the room's own words.
  void enter(const demo_room& target, demo_direction direction, char mode)
  {
    room = &target;
    send_packet(0x1100, ";smap;" + game->world().map_data(target, direction, mode) + ";emap;;sdirs;on " +
                            demo_world::exit_letters(target.exits) + ";edirs;");
    std::vector<std::string> arrival;
    for (const script_block* block : game->arrivals(target.name))
      arrival.insert(arrival.end(), block->commands.begin(), block->commands.end());
    scene.insert(scene.begin(), arrival.begin(), arrival.end());
  }

  void send_file(const std::string& arguments)
  {
    std::string path = arguments.substr(0, arguments.find(' '));
    int chunk = 4000;
    if (arguments.size() > path.size())
      chunk = atoi(arguments.c_str() + path.size() + 1);
    if (chunk < 1 || chunk > largest_packet_text)
      chunk = 4000;
    std::string bytes;
    if (!read_whole_file(path.c_str(), &bytes)) {
      event("error cannot read " + escape(path.data(), path.size()));
      return;
    }
    for (size_t at = 0; at < bytes.size(); at += chunk)
      send_packet(0x1100, bytes.substr(at, chunk));
  }

  void send_records(const std::string& arguments)
  {
    const int count = atoi(arguments.c_str());
    // Each record leaves at once in its own TCP segment, as a game server
    // writing line by line sends it.
    if (player->socket) {
      const int on = 1;
      setsockopt(player->socket->descriptor.descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const size_t space = arguments.find(' ');
    const std::string text = unescape(space == std::string::npos ? std::string() : arguments.substr(space + 1));
    for (int i = 0; i < count; ++i) {
      std::string bytes = text;
      for (size_t at = bytes.find("%n"); at != std::string::npos; at = bytes.find("%n", at)) {
        const std::string number = std::to_string(i);
        bytes.replace(at, 2, number);
        at += number.size();
      }
      send_packet(0x1100, bytes);
      // One packet per frame, one frame per record: the next packet is
      // queued only once this one has left.
      if (!write_out(player)) {
        event("error records not written one by one");
        break;
      }
    }
    // Reported once the client's kernel has acknowledged every byte.
    const double give_up = now_seconds() + 10;
    int unacknowledged = 1;
    while (player->socket && now_seconds() < give_up &&
           ioctl(player->socket->descriptor.descriptor, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0)
      poll(nullptr, 0, 1);
    event("records " + std::to_string(count) + " written");
  }

  // A flood in progress: what it repeats and how much is left. A numbered
  // flood's units differ from each other, so that text handed on twice or
  // skipped shows.
  struct flood_state {
    bool active = false;
    std::string kind;
    std::string unit;
    bool numbered = false;
    long lines = 0;
    int remaining = 0;
    int packets = 0;
    size_t packet_size = largest_packet_text;

    // The unit that comes next; `lines` counts the units sent.
    std::string next_unit() const { return numbered ? "line " + std::to_string(lines) + "\n" + unit : unit; }
  } flood;

  void start_flood(const std::string& arguments)
  {
    const std::string kind = arguments.substr(0, arguments.find(' '));
    const size_t space = arguments.find(' ');
    const int count = space == std::string::npos ? 0 : atoi(arguments.c_str() + space + 1);
    const size_t size_at = space == std::string::npos ? std::string::npos : arguments.find(' ', space + 1);
    const int size = size_at == std::string::npos ? largest_packet_text : atoi(arguments.c_str() + size_at + 1);
    std::string unit;
    if (kind == "text")
      unit = "The rain falls on the hills and the river runs on to the sea, as it always has done.\n";
    else if (kind == "config")
      unit = ";sconfig;hint_buttons disable;econfig;;sconfig;hint_buttons enable;econfig;";
    else if (kind == "layout") {
      std::string cheap;
      for (int i = 0; i < 64; ++i)
        cheap += ";sareaname;Flood;eareaname;";
      unit = ";sconfig;hint_buttons disable;econfig;" + cheap + ";sconfig;hint_buttons enable;econfig;" + cheap;
    } else if (kind == "sound" || kind == "numbered")
      unit = ";ssound;flood;esound;";
    if (unit.empty() || count <= 0 || size < 100 || size > largest_packet_text) {
      event("error bad flood " + escape(arguments.data(), arguments.size()));
      return;
    }
    flood.active = true;
    flood.kind = kind;
    flood.unit = unescape(unit);
    flood.numbered = kind == "numbered";
    flood.lines = 0;
    flood.remaining = count;
    flood.packets = 0;
    flood.packet_size = static_cast<size_t>(size);
    pump_flood();
  }

  // Queues flood packets while the client's socket has little waiting;
  // true once the whole flood is queued. Each call makes packets for at
  // most a few milliseconds, so the server goes on reporting what the
  // client sends meanwhile.
  bool pump_flood()
  {
    if (!flood.active)
      return true;
    const size_t packet_size = flood.packet_size;
    const double until = now_seconds() + 0.005;
    while (flood.remaining > 0 && player->socket && now_seconds() < until) {
      if (player->socket->manager.framer.output_queue.get_data_size() > 64 * 1024)
        return false;
      std::string bytes = "flood " + std::to_string(flood.packets) + "\n";
      for (std::string unit = flood.next_unit(); bytes.size() + unit.size() <= packet_size;
           unit = flood.next_unit()) {
        bytes += unit;
        ++flood.lines;
      }
      send_packet(0x1100, bytes);
      --flood.remaining;
      ++flood.packets;
    }
    if (flood.remaining > 0 && player->socket)
      return false;
    flood.active = false;
    event("flood " + flood.kind + " " + std::to_string(flood.packets) + " queued" +
          (flood.numbered ? " " + std::to_string(flood.lines) + " lines" : std::string()));
    return true;
  }

  bool matched(const std::string& text)
  {
    for (size_t i = expect_from; i < player->received_lines.size(); ++i) {
      if (player->received_lines[i].find(text) != std::string::npos) {
        expect_from = i + 1;
        return true;
      }
    }
    return false;
  }

  // A packet larger than the frame layer's unit would fail the server's own
  // connection: it is refused, and the connection carries on.
  void send_packet(int type, const std::string& bytes)
  {
    if (bytes.size() > static_cast<size_t>(largest_packet_text)) {
      event("error packet " + std::to_string(type) + " too large " + std::to_string(bytes.size()) + " bytes");
      return;
    }
    vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(type);
    if (!packet->add_data(bytes.data(), static_cast<int>(bytes.size())))
      event("error packet too large");
    player->write_queue_packet(packet);
  }

  void add_lines(const std::string& text)
  {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (!line.empty())
        pending.push_back(line);
      start = end + 1;
    }
  }
};

void update_clock()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  vorn_server_clock_seconds = tv.tv_sec;
  vorn_server_clock_useconds = static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// How long a pass that found nothing to do may wait for input: until the
// runner is due or the next whole second (the sockets' second tick), so an
// idle server does not wake the machine 200 times a second (a client
// measured beside it would pay for those wake-ups too).
int quiet_wait_ms(double now, double due)
{
  double wait = std::floor(now) + 1 - now;
  if (due >= 0 && due - now < wait)
    wait = due - now;
  return std::max(0, std::min(1000, static_cast<int>(wait * 1000) + 1));
}

void usage()
{
  fprintf(stderr,
          "usage: test_game_server [--port N] [--cert-dir DIR] [--script FILE] [--record FILE]\n"
          "                        [--user NAME] [--password WORD] [--no-stdin]\n"
          "                        [--sound-pack DIR] [--web-port N]\n");
}

}  // namespace

int main(int argc, char** argv)
{
  int port = 0;
  std::string cert_dir, script_file, record_path, user = "_Tavlin", password = "grevorn";
  bool read_stdin = true;
  std::string sound_pack_dir;
  int web_port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--port" && has_value)
      port = atoi(argv[++i]);
    else if (arg == "--cert-dir" && has_value)
      cert_dir = argv[++i];
    else if (arg == "--script" && has_value)
      script_file = argv[++i];
    else if (arg == "--record" && has_value)
      record_path = argv[++i];
    else if (arg == "--user" && has_value)
      user = argv[++i];
    else if (arg == "--password" && has_value)
      password = argv[++i];
    else if (arg == "--sound-pack" && has_value)
      sound_pack_dir = argv[++i];
    else if (arg == "--web-port" && has_value)
      web_port = atoi(argv[++i]);
    else if (arg == "--no-stdin")
      read_stdin = false;
    else {
      usage();
      return 2;
    }
  }

  signal(SIGPIPE, SIG_IGN);
  const sigset_t waiting_mask = take_stop_signals();

  const server_certificates certificates(cert_dir, "test-server");
  if (!certificates.ok())
    return 1;
  const vorn_throwaway_certificate_files& files = certificates.files();
  vorn_ssl_add_server_certificate_file(files.certificate_file.c_str());
  vorn_ssl_add_server_private_key_file(files.key_file.c_str());
  if (!init_ssl()) {
    fprintf(stderr, "test_game_server: TLS set-up failed\n");
    return 1;
  }
  if (!record_path.empty() && !(record_file = fopen(record_path.c_str(), "a"))) {
    perror(record_path.c_str());
    return 1;
  }

  update_clock();
  player_entry* player = new player_entry;
  player->set_name("yorvane players");
  player->flags = 0;  // incoming, no reconnect
  player->set_username(user.c_str());
  vorn_fixed_string salt;
  vorn_random_base32_append(&salt, 16);
  vorn_fixed_string full_hash;
  vorn_password_make_hash(&full_hash, salt.text, password.c_str());
  player->set_password_full_hash(full_hash.text);

  vorn_remote_connection_listener* listener = new vorn_remote_connection_listener("Yorvane");
  if (!listener->open_listener("127.0.0.1", port)) {
    fprintf(stderr, "test_game_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  event("listening 127.0.0.1 " + std::to_string(listener->bound_port()));
  event("ca " + files.ca_file);
  sound_pack_site site;
  if (!sound_pack_dir.empty()) {
    std::string error;
    if (!site.open(sound_pack_dir, web_port, &error)) {
      fprintf(stderr, "test_game_server: sound pack: %s\n", error.c_str());
      return 1;
    }
    site.on_request = [](const std::string& line) { event("http " + line); };
    event("web 127.0.0.1 " + std::to_string(site.port()));
  }

  command_runner runner;
  runner.player = player;
  game_script script;
  if (!script_file.empty()) {
    std::string text;
    if (!read_whole_file(script_file.c_str(), &text)) {
      perror(script_file.c_str());
      return 1;
    }
    std::string error;
    if (!script.parse(text, &error)) {
      fprintf(stderr, "test_game_server: %s: %s\n", script_file.c_str(), error.c_str());
      return 1;
    }
    for (const std::string& line : script.plain_commands())
      runner.pending.push_back(line);
    runner.script_done_reported = runner.pending.empty();
  }
  runner.game = &script;
  player->on_login = [&runner] { runner.start_game(); };
  player->on_line = [&runner](const std::string& line) { runner.react(line); };
  if (read_stdin)
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  std::string stdin_buffer;

  int64_t last_second = vorn_server_clock_seconds;
  while (!stop_signal_came() && !runner.quit) {
    const unsigned work_before = vorn_server_socket::socket_work_count();
    update_clock();
    vorn_server_socket::read_sockets();
    vorn_server_socket::process_sockets_input();
    if (vorn_server_clock_seconds != last_second) {
      last_second = vorn_server_clock_seconds;
      vorn_server_socket::sockets_second_tick();
      remote_server_entries_tick();
    }
    runner.run();
    vorn_server_socket::write_sockets();
    site.step();

    // Wait a little for input on any socket or on stdin; every pass above
    // uses zero-timeout selects, so this is the loop's only pause.
    std::vector<pollfd> fds;
    if (read_stdin)
      fds.push_back(pollfd{STDIN_FILENO, POLLIN, 0});
    // With output queued the wait ends as soon as the kernel takes more, so
    // a long text goes out at the speed the client reads it.
    for (vorn_server_socket* s = vorn_server_socket::world_head(); s; s = s->next)
      if (s->descriptor.descriptor >= 0)
        fds.push_back(pollfd{s->descriptor.descriptor,
                             static_cast<short>(POLLIN | (s == player->socket && output_pending(player) ? POLLOUT : 0)),
                             0});
    site.poll_fds(&fds);
    const bool worked = vorn_server_socket::socket_work_count() != work_before ||
                        vorn_server_socket::input_pass_left_input() ||
                        vorn_server_socket::read_pass_filled_a_bound();
    const double now = now_seconds();
    const int wait_ms = worked ? 5 : quiet_wait_ms(now, runner.next_due(now));
    const timespec wait{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    ppoll(fds.data(), fds.size(), &wait, &waiting_mask);

    if (read_stdin) {
      char chunk[4096];
      ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
      if (n > 0) {
        stdin_buffer.append(chunk, n);
        size_t cut = stdin_buffer.rfind('\n');
        if (cut != std::string::npos) {
          runner.add_lines(stdin_buffer.substr(0, cut + 1));
          stdin_buffer.erase(0, cut + 1);
        }
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        read_stdin = false;  // end of commands; keep serving
      }
    }
  }

  // Let a closing connection say goodbye before the process ends.
  if (player->socket)
    player->socket->close_delayed("server shutting down");
  double end = now_seconds() + 2;
  while (vorn_server_socket::first_writeable_socket() && now_seconds() < end) {
    update_clock();
    vorn_server_socket::read_sockets();
    vorn_server_socket::process_sockets_input();
    vorn_server_socket::write_sockets();
    poll(nullptr, 0, 5);
  }
  event("stopped");
  if (record_file)
    fclose(record_file);
  return 0;
}
