#pragma once
// Shared pieces of the client benchmarks: the fixed-seed corpus of coloured
// 80-column lines, programs started with a pipe from their output (the test
// game server, the client itself), the CPU time of a process or a thread,
// the CPU of several over one shared window, medians. Header only: each
// benchmark is one program. Single-threaded use.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

using clock = std::chrono::steady_clock;

// Whether this is CI's short run ("--small" among the arguments).
inline bool small_run(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--small") == 0)
      return true;
  return false;
}

// A fresh directory under the temporary directory (TMPDIR, else /tmp) with
// an empty "home" inside for the client's configuration; removed with
// everything in it when the object goes.
struct scratch_dir {
  std::string dir, home;

  scratch_dir()
  {
    std::error_code error;
    std::string pattern = std::filesystem::temp_directory_path(error).string() + "/tavlin-bench-XXXXXX";
    if (error || !mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      return;
    }
    dir = pattern;
    home = dir + "/home";
    mkdir(home.c_str(), 0700);
  }
  ~scratch_dir()
  {
    std::error_code ignored;
    if (!dir.empty())
      std::filesystem::remove_all(dir, ignored);
  }
  bool ok() const { return !dir.empty(); }
};

inline double seconds_since(clock::time_point start)
{
  return std::chrono::duration<double>(clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Lines of 80 columns of letters and blanks with 2 to 4 colour changes each,
// always the same for the same count.
inline std::string make_corpus(int lines)
{
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  static const char* const codes[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m",
                                      "\x1b[36m", "\x1b[37m", "\x1b[1m",  "\x1b[0m",  "\x1b[2m"};
  std::string out;
  out.reserve(size_t(lines) * 100);
  for (int l = 0; l < lines; ++l) {
    const int changes = 2 + int(next(3));
    int change_at[4];
    for (int c = 0; c < changes; ++c)
      change_at[c] = int(next(80));
    for (int col = 0; col < 80; ++col) {
      for (int c = 0; c < changes; ++c)
        if (change_at[c] == col)
          out += codes[next(10)];
      out += next(6) == 0 ? ' ' : char('a' + next(26));
    }
    out += '\n';
  }
  return out;
}

// A program with its standard input and output on pipes; output lines are
// collected without blocking. Ended with SIGTERM when the object goes.
class program {
public:
  // `directory`: the working directory ("" keeps this one); without
  // `capture_output` the program's output goes to /dev/null.
  program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra_environment = {},
          const std::string& directory = "", bool capture_output = true)
  {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (capture_output)
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!directory.empty())
      posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!extra_environment.count(entry.substr(0, entry.find('='))))
        environment.push_back(entry);
    }
    for (const auto& [name, value] : extra_environment)
      environment.push_back(name + "=" + value);
    std::vector<char*> args, envs;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
      envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envs.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
  }
  ~program()
  {
    if (input_ >= 0)
      close(input_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
      close(output_);
  }
  program(const program&) = delete;
  program& operator=(const program&) = delete;

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  void write_line(const std::string& line)
  {
    const std::string text = line + "\n";
    size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = ::write(input_, text.data() + at, text.size() - at);
      if (n <= 0)
        return;
      at += size_t(n);
    }
  }
  // Waits (at most timeout seconds) for an output line containing text, at
  // or after line index `from`; its index or -1.
  int wait_for(const std::string& text, size_t from = 0, double timeout = 60)
  {
    const auto start = clock::now();
    for (;;) {
      for (size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos)
          return int(i);
      if (seconds_since(start) > timeout)
        return -1;
      pollfd ready{output_, POLLIN, 0};
      poll(&ready, 1, 20);
      read_available();
    }
  }
  const std::vector<std::string>& lines()
  {
    read_available();
    return lines_;
  }

private:
  void read_available()
  {
    char buffer[65536];
    ssize_t n;
    while ((n = read(output_, buffer, sizeof buffer)) > 0) {
      partial_.append(buffer, size_t(n));
      size_t cut;
      while ((cut = partial_.find('\n')) != std::string::npos) {
        lines_.push_back(partial_.substr(0, cut));
        partial_.erase(0, cut + 1);
      }
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

// Types `text` and Return into the input line of the client window of the
// process (through xdotool, under $DISPLAY); false when xdotool failed.
// Synthetic X input: a benchmark that uses it takes ctest's x11_input lock.
inline bool type_into_client(pid_t pid, const std::string& text)
{
  const std::string command = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                              " --name Yorvane windowfocus --sync sleep 1 type --delay 20 '" + text +
                              "' >/dev/null 2>&1; xdotool key Return >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A test server of this build (a tools/ program that first prints
// "listening 127.0.0.1 <port>" and "ca <file>"), started with a pipe from
// its output.
struct test_server {
  program process;
  int port = 0;
  std::string ca_file;

  explicit test_server(const char* tool) : process({std::string(TAVLIN_BINARY_DIR) + "/tools/" + tool}) {}

  // Waits for its address and CA file; false when it did not start.
  bool start()
  {
    const int listening = process.wait_for("listening ");
    const int ca = process.wait_for("ca ");
    if (listening < 0 || ca < 0)
      return false;
    port = std::atoi(process.lines()[size_t(listening)].substr(std::strlen("listening 127.0.0.1 ")).c_str());
    ca_file = process.lines()[size_t(ca)].substr(3);
    return port > 0;
  }
};

// The test game server of this build.
struct game_server : test_server {
  game_server() : test_server("test_game_server") {}

  // The built client against this server, its settings under `home` and
  // `more_environment` beside them, once it has logged in; null (having said
  // why) when it did not.
  std::unique_ptr<program> start_client(const std::string& directory, const std::string& home,
                                        const std::map<std::string, std::string>& more_environment = {})
  {
    std::map<std::string, std::string> environment = more_environment;
    environment["HOME"] = home;
    environment["TAVLIN_SERVER"] = "localhost:" + std::to_string(port);
    environment["TAVLIN_CA_FILE"] = ca_file;
    auto client = std::make_unique<program>(std::vector<std::string>{std::string(TAVLIN_BINARY_DIR) + "/client/tavlin"},
                                            environment, directory, false);
    if (process.wait_for("packet 4352 _Tavlin DFLT") < 0) {
      std::fprintf(stderr, "the client did not log in\n");
      return nullptr;
    }
    return client;
  }

  // Closes the client's connection from this end, then types "connect" into
  // the client, as its user would, until it has logged in again; false
  // (having said why) when it did not.
  bool reconnect(const program& client)
  {
    const size_t from = process.lines().size();
    process.write_line("close");
    if (process.wait_for("closed ", from) < 0) {
      std::fprintf(stderr, "the connection did not close\n");
      return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt)
      if (type_into_client(client.pid(), "connect") && process.wait_for("packet 4352 _Tavlin DFLT", from, 20) >= 0)
        return true;
    std::fprintf(stderr, "the client did not log in again\n");
    return false;
  }
};

// The test game server, told to send a corpus file followed by the login
// tag, which the client answers with its status line.
struct corpus_server : game_server {
  // Sends the file and the login tag; the seconds until the answer, or -1.
  // `pump`, when given, runs the reader in this process between looks.
  double run_once(const std::string& corpus_file, const std::function<void()>& pump = nullptr)
  {
    const size_t from = process.lines().size();
    const auto start = clock::now();
    process.write_line("sendfile " + corpus_file + " 4000");
    process.write_line("send ;slogin;Bench;elogin;");
    for (;;) {
      if (pump)
        pump();
      const std::vector<std::string>& lines = process.lines();
      for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("packet 4352 tvlstatus", 0) == 0)
          return seconds_since(start);
      if (seconds_since(start) > 900)
        return -1;
      if (!pump)
        process.wait_for("packet 4352 tvlstatus", from, 0.05);
    }
  }
};

// /proc/<pid>/<name> opened for reading, or null.
inline FILE* open_process_file(pid_t pid, const char* name)
{
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/%s", int(pid), name);
  return std::fopen(path, "r");
}

// User plus system CPU seconds a process has used so far, or -1.
inline double cpu_seconds(pid_t pid)
{
  FILE* f = open_process_file(pid, "stat");
  if (!f)
    return -1;
  char text[4096];
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = 0;
  // Fields after the command name (which may hold blanks) in parentheses.
  const char* p = std::strrchr(text, ')');
  if (!p)
    return -1;
  unsigned long long utime = 0, stime = 0;
  int field = 2;
  for (const char* q = p + 1; *q && field < 15; ++q) {
    if (*q != ' ')
      continue;
    ++field;
    if (field == 14)
      utime = std::strtoull(q + 1, nullptr, 10);
    if (field == 15)
      stime = std::strtoull(q + 1, nullptr, 10);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds one thread has used so far, to the nanosecond (the scheduler's
// own count in /proc/<pid>/task/<tid>/schedstat rather than the clock ticks
// of "stat"), or -1.
inline double thread_cpu_seconds(pid_t pid, pid_t tid)
{
  const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f)
    return -1;
  unsigned long long ns = 0;
  const bool read = std::fscanf(f, "%llu", &ns) == 1;
  std::fclose(f);
  return read ? double(ns) / 1e9 : -1;
}

// CPU seconds all threads of a process have used so far, read as
// thread_cpu_seconds reads them, or -1.
inline double precise_cpu_seconds(pid_t pid)
{
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(tasks.c_str());
  if (!d)
    return -1;
  double total = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.')
      continue;
    const double seconds = thread_cpu_seconds(pid, static_cast<pid_t>(std::atoi(e->d_name)));
    if (seconds > 0)
      total += seconds;
  }
  closedir(d);
  return total;
}

// What one idle figure reads: a whole process, or one thread of this
// program (a baseline that runs here, beside threads that only read pipes).
using cpu_reading = std::function<double()>;
inline cpu_reading process_cpu(pid_t pid)
{
  return [pid] { return precise_cpu_seconds(pid); };
}
inline cpu_reading this_thread_cpu()
{
  const pid_t pid = getpid();
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  return [pid, tid] { return thread_cpu_seconds(pid, tid); };
}

// Each reading's CPU over one shared window, as a percentage of a core, once
// all have rested for `settle`: every figure covers the same seconds, so what
// the machine did meanwhile weighs on each alike. `meanwhile`, when given,
// is called over and over through the settling and the window (a baseline
// doing its work on this thread); otherwise this thread sleeps.
inline std::vector<double> cpu_percent_over_one_window(const std::vector<cpu_reading>& readings,
                                                       std::chrono::milliseconds settle, double seconds,
                                                       const std::function<void()>& meanwhile = nullptr)
{
  const auto pass_until = [&](clock::time_point until) {
    if (!meanwhile)
      std::this_thread::sleep_until(until);
    while (meanwhile && clock::now() < until)
      meanwhile();
  };
  pass_until(clock::now() + settle);
  std::vector<double> before;
  for (const cpu_reading& read : readings)
    before.push_back(read());
  const auto start = clock::now();
  pass_until(start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds)));
  std::vector<double> after;
  for (const cpu_reading& read : readings)
    after.push_back(read());
  const double elapsed = seconds_since(start);
  std::vector<double> percent;
  for (size_t i = 0; i < readings.size(); ++i)
    percent.push_back((after[i] - before[i]) / elapsed * 100);
  return percent;
}

// A kilobyte field of /proc/<pid>/status ("VmRSS:"), or -1.
inline long status_kb(pid_t pid, const char* field)
{
  FILE* f = open_process_file(pid, "status");
  if (!f)
    return -1;
  char line[256];
  long kb = -1;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, length) == 0) {
      kb = std::atol(line + length);
      break;
    }
  std::fclose(f);
  return kb;
}

// Resident memory of a process in kilobytes (VmRSS), or -1.
inline long resident_kb(pid_t pid) { return status_kb(pid, "VmRSS:"); }
// The most resident memory the process has had so far (VmHWM), or -1.
inline long peak_resident_kb(pid_t pid) { return status_kb(pid, "VmHWM:"); }

inline bool write_file(const std::string& path, const std::string& bytes)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace bench
