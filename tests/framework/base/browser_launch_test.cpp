#include "debug_log_capture.h"
#include "vorn_browser_launch.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A fake `firefox` first on PATH that records its arguments (NUL-separated,
// after their count) and whether it inherited a descriptor it must not have.
class browser_launch : public ::testing::Test {
protected:
  void SetUp() override
  {
    const char* path = getenv("PATH");
    saved_path = path ? path : "";
    bin = dir.file("bin");
    ASSERT_EQ(0, mkdir(bin.c_str(), 0700));
    out = dir.file("args");
    marker = dir.file("injected");
    setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
    setenv("FAKE_BROWSER_OUT", out.c_str(), 1);
    install_browser(0);
  }
  void TearDown() override
  {
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("FAKE_BROWSER_OUT");
    unsetenv("FAKE_BROWSER_WATCH_FD");
  }

  void install_browser(int exit_code)
  {
    std::string script = "#!/bin/sh\n"
                         "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                         " > \"$FAKE_BROWSER_OUT.tmp\"\n"
                         "if [ -n \"$FAKE_BROWSER_WATCH_FD\" ] && [ -e /proc/$$/fd/$FAKE_BROWSER_WATCH_FD ];"
                         " then echo leaked > \"$FAKE_BROWSER_OUT.leak\"; fi\n"
                         "mv \"$FAKE_BROWSER_OUT.tmp\" \"$FAKE_BROWSER_OUT\"\n"
                         "exit " + std::to_string(exit_code) + "\n";
    std::string browser = bin + "/firefox";
    ASSERT_TRUE(write_file(browser, script));
    ASSERT_EQ(0, chmod(browser.c_str(), 0700));
  }

  // The arguments the fake browser received, once it has finished.
  std::vector<std::string> received_arguments()
  {
    EXPECT_TRUE(wait_until([&] { return access(out.c_str(), F_OK) == 0; }))
        << "the fake browser never ran";
    std::string text = read_file(out);
    unlink(out.c_str());
    size_t line_end = text.find('\n');
    std::vector<std::string> args;
    if (line_end == std::string::npos)
      return args;
    int count = std::stoi(text.substr(0, line_end));
    size_t at = line_end + 1;
    for (int i = 0; i < count; ++i) {
      size_t end = text.find('\0', at);
      args.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return args;
  }

  temp_dir dir;
  std::string saved_path, bin, out, marker;
};

TEST_F(browser_launch, UrlArrivesAsOneUntouchedArgumentAndNothingRuns)
{
  const std::string m = marker;
  const std::string urls[] = {
      "http://www.example.com/page?a=1&b=2#top",
      "http://x.example/$(touch " + m + ")",
      "http://x.example/`touch " + m + "`",
      "http://x.example/\"; touch " + m + "; echo \"",
      "http://x.example/'; touch " + m + "; echo '",
      "http://x.example/a b|touch " + m + ">x<y&&z\\",
  };
  for (const std::string& url : urls) {
    EXPECT_EQ(1, vorn_http_fork(url.c_str())) << url;
    std::vector<std::string> args = received_arguments();
    ASSERT_EQ(1u, args.size()) << url;
    EXPECT_EQ(url, args[0]);
    EXPECT_NE(0, access(marker.c_str(), F_OK)) << "a command ran for " << url;
  }
  EXPECT_EQ(0, vorn_in_system_call.load());
}

TEST_F(browser_launch, BrowserExitCodeDoesNotMatter)
{
  install_browser(3);
  EXPECT_EQ(1, vorn_http_fork("http://example.com/"));
  received_arguments();
}

// The GUI thread must not wait for the browser to end: this browser stays
// until the test releases it (or a minute passes), so a launch that waited
// for it would come back only after it had finished.
TEST_F(browser_launch, CallReturnsWhileTheBrowserStillRuns)
{
  std::string browser = bin + "/firefox";
  ASSERT_TRUE(write_file(browser, "#!/bin/sh\n"
                                  "n=0\n"
                                  "while [ ! -e \"$FAKE_BROWSER_OUT.release\" ] && [ $n -lt 1200 ]; do\n"
                                  "  sleep 0.05; n=$((n+1))\n"
                                  "done\n"
                                  ": > \"$FAKE_BROWSER_OUT.done\"\n"));
  ASSERT_EQ(0, chmod(browser.c_str(), 0700));
  EXPECT_EQ(1, vorn_http_fork("http://example.com/"));
  EXPECT_NE(0, access((out + ".done").c_str(), F_OK)) << "the launch waited for the browser to end";
  ASSERT_TRUE(write_file(out + ".release", ""));
  EXPECT_TRUE(wait_until([&] { return access((out + ".done").c_str(), F_OK) == 0; }));
}

TEST_F(browser_launch, OverlongUrlIsCut)
{
  std::string url = "http://example.com/" + std::string(2000, 'p');
  EXPECT_EQ(1, vorn_http_fork(url.c_str()));
  std::vector<std::string> args = received_arguments();
  ASSERT_EQ(1u, args.size());
  EXPECT_EQ(url.substr(0, 1013), args[0]);
}

TEST_F(browser_launch, BrowserInheritsNoOtherDescriptor)
{
  // Opened without close-on-exec on purpose, as a stand-in for a socket.
  int fd = open(dir.file("socket-stand-in").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 3);
  setenv("FAKE_BROWSER_WATCH_FD", std::to_string(fd).c_str(), 1);
  EXPECT_EQ(1, vorn_http_fork("http://example.com/"));
  received_arguments();
  close(fd);
  EXPECT_NE(0, access((out + ".leak").c_str(), F_OK));
}

// The client holds its quit signals on every thread (they are taken off the
// queue by a thread of its own); the browser starts with none held, so that
// a Ctrl-C or a closed terminal ends it as any program it starts by itself.
// This browser is an awk program: a shell would let every signal through
// at its start, whatever it was given.
TEST_F(browser_launch, BrowserStartsWithTheQuitSignalsLetThrough)
{
  std::string browser = bin + "/firefox";
  ASSERT_TRUE(write_file(browser, "#!/usr/bin/awk -f\n"
                                  "BEGIN {\n"
                                  "  out = ENVIRON[\"FAKE_BROWSER_OUT\"]\n"
                                  "  while ((getline line < \"/proc/self/status\") > 0)\n"
                                  "    if (line ~ /^SigBlk:/)\n"
                                  "      print line > (out \".tmp\")\n"
                                  "  close(out \".tmp\")\n"
                                  "  system(\"mv \\\"$FAKE_BROWSER_OUT.tmp\\\" \\\"$FAKE_BROWSER_OUT\\\"\")\n"
                                  "  exit\n"
                                  "}\n"));
  ASSERT_EQ(0, chmod(browser.c_str(), 0700));
  sigset_t quit, before;
  sigemptyset(&quit);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&quit, signal_number);
  ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &quit, &before));
  const int launched = vorn_http_fork("http://example.com/");
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(1, launched);
  EXPECT_TRUE(wait_until([&] { return access(out.c_str(), F_OK) == 0; })) << "the fake browser never ran";
  EXPECT_EQ("SigBlk:\t0000000000000000\n", read_file(out));
}

TEST_F(browser_launch, MissingBrowserOrOptionLikeUrlFails)
{
  debug_log_capture log;
  std::string empty = dir.file("empty");
  ASSERT_EQ(0, mkdir(empty.c_str(), 0700));
  setenv("PATH", empty.c_str(), 1);
  EXPECT_EQ(0, vorn_http_fork("http://example.com/"));
  setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  EXPECT_EQ(0, vorn_http_fork("--headless"));
  EXPECT_EQ("vorn_http_fork() failed with errno 2.\nvorn_http_fork() failed with errno 22.\n",
            log.text());
  EXPECT_NE(0, access(out.c_str(), F_OK));
}

}  // namespace
