/*
 * Tests the DNS cache with a scripted resolver standing in for the real lookup, so a test can
 * count lookups, see which thread ran the last one, and hold every lookup behind a gate. The
 * fixture installs that resolver before each test. Afterwards it reopens the gate, waits until no
 * name the test made is still being looked up, and then clears the resolver, so no background
 * lookup outlives its test. Each test takes new names from fresh_name because cache entries stay
 * for the life of the process.
 */
#include "log_capture.h"
#include "vorn_dns_cache.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string address_text(const sockaddr_in& address)
{
  // INET_ADDRSTRLEN holds the longest dotted quad plus its terminator; only IPv4 addresses pass
  // through here.
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

// A resolver the test steers: each name answers with the address set for it
// (or fails when none is set), and while the gate is closed every lookup
// waits, so a test can look at the cache while a lookup runs.
struct scripted_resolver {
  static inline std::mutex lock;
  static inline std::condition_variable changed;
  static inline bool gate_open = true;
  static inline int calls = 0;
  static inline std::thread::id last_thread;
  static inline std::vector<std::pair<std::string, std::string>> answers;

  static int resolve(const char* host, sockaddr_in* out)
  {
    // The count and thread are recorded before the gate wait, so a lookup held at a closed gate is
    // already counted.
    std::unique_lock<std::mutex> hold(lock);
    ++calls;
    last_thread = std::this_thread::get_id();
    // Wakes wait_for_calls, which shares this condition variable with the gate.
    changed.notify_all();
    // The wait releases the lock, so answer() and set_gate() can run while a lookup is held.
    // Answers are read only after the gate opens, so an answer changed while the lookup waits is
    // the one it returns.
    changed.wait(hold, [] { return gate_open; });
    for (const auto& answer : answers)
      if (answer.first == host) {
        out->sin_family = AF_INET;
        inet_pton(AF_INET, answer.second.c_str(), &out->sin_addr);
        return 1;
      }
    return 0;
  }

  // Replaces an existing answer, so each host has at most one entry and resolve's first match is
  // the only match.
  static void answer(const std::string& host, const std::string& address)
  {
    std::lock_guard<std::mutex> hold(lock);
    for (auto& existing : answers)
      if (existing.first == host) {
        existing.second = address;
        return;
      }
    answers.push_back({host, address});
  }

  static void forget(const std::string& host)
  {
    std::lock_guard<std::mutex> hold(lock);
    for (auto it = answers.begin(); it != answers.end(); ++it)
      if (it->first == host) {
        answers.erase(it);
        return;
      }
  }

  static void set_gate(bool open)
  {
    std::lock_guard<std::mutex> hold(lock);
    gate_open = open;
    changed.notify_all();
  }

  static void wait_for_calls(int count)
  {
    std::unique_lock<std::mutex> hold(lock);
    // Returns after 60 seconds even if the count was not reached; the caller's next expectation
    // reports the failure.
    changed.wait_for(hold, std::chrono::seconds(60), [&] { return calls >= count; });
  }
};

class dns_cache : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Reset per test so each test's call counts start at zero.
    scripted_resolver::calls = 0;
    scripted_resolver::set_gate(true);
    set_dns_resolver(scripted_resolver::resolve);
  }
  void TearDown() override
  {
    // The gate must open first: a lookup held at a closed gate never ends, and the wait below
    // would never return.
    scripted_resolver::set_gate(true);
    wait_until_idle();
    set_dns_resolver(nullptr);
  }

  // Waits until no lookup of the test's names runs any more.
  void wait_until_idle()
  {
    for (const std::string& name : names)
      wait_until([&] {
        vorn_dns_cache_entry entry;
        // A name with no cache entry, or one whose lookup is not running, counts as idle.
        return !dns_cache_peek(name.c_str(), &entry) || !entry.running;
      });
  }

  // A name no other test uses: the cache lives as long as the process.
  std::string fresh_name(const char* base)
  {
    // The counter is shared by every test, so a name like "game-3.test" is never reused in the
    // process.
    static int serial = 0;
    names.push_back(std::string(base) + "-" + std::to_string(++serial) + ".test");
    return names.back();
  }

  std::vector<std::string> names;
};

TEST(dns_dotted_quad, RecognisesOnlyFourSmallNumbers)
{
  struct {
    const char* text;
    int expected;
  } cases[] = {
      {"10.0.0.1", 1},      {"255.255.255.255", 1}, {"0.0.0.0", 1},   {"010.001.000.001", 1},
      {"10.0.0", 0},        {"10.0.0.256", 0},      {"1.2.3.4.5", 0}, {"1.2.3.", 0},
      {"1..2.3", 0},        {"+1.2.3.4", 0},        {"-1.2.3.4", 0},  {"1.2.3.4 ", 0},
      {"localhost", 0},     {"", 0},                {"a.b.c.d", 0},   {"0001.0002.0003.0004", 0},
      {"1.2.3.-4", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, is_dotted_quad(c.text)) << c.text;
  EXPECT_EQ(0, is_dotted_quad(nullptr));
}

TEST_F(dns_cache, DottedQuadsAndBadNamesNeverTouchTheCache)
{
  sockaddr_in address{};
  EXPECT_EQ(VORN_DNS_FOUND, dns_resolve_now("192.168.7.9", &address));
  EXPECT_EQ("192.168.7.9", address_text(address));
  EXPECT_EQ(AF_INET, address.sin_family);
  EXPECT_EQ(VORN_DNS_FAILED, dns_lookup_address(nullptr, &address));
  EXPECT_EQ(VORN_DNS_FAILED, dns_resolve_now(nullptr, &address));
  std::string unknown = fresh_name("never-asked");
  EXPECT_EQ(VORN_DNS_NOT_CACHED, dns_lookup_address(unknown.c_str(), &address));
  // A 200-character name fails without reaching the resolver.
  std::string too_long(200, 'a');
  EXPECT_EQ(VORN_DNS_FAILED, dns_resolve_now(too_long.c_str(), &address));
  EXPECT_EQ(0, scripted_resolver::calls);
}

TEST_F(dns_cache, FirstLookupResolvesOnTheCallingThreadThenCacheAnswersAtOnce)
{
  std::string name = fresh_name("game");
  scripted_resolver::answer(name, "10.1.2.3");
  sockaddr_in address{};
  EXPECT_EQ(VORN_DNS_FOUND, dns_resolve_now(name.c_str(), &address));
  EXPECT_EQ("10.1.2.3", address_text(address));
  EXPECT_EQ(1, scripted_resolver::calls);
  EXPECT_EQ(std::this_thread::get_id(), scripted_resolver::last_thread);

  // With the resolver held, the cached answer still comes back at once and
  // a background refresh is running.
  scripted_resolver::set_gate(false);
  scripted_resolver::answer(name, "10.9.9.9");
  sockaddr_in cached{};
  EXPECT_EQ(VORN_DNS_FOUND, dns_resolve_now(name.c_str(), &cached));
  EXPECT_EQ("10.1.2.3", address_text(cached));
  scripted_resolver::wait_for_calls(2);
  EXPECT_NE(std::this_thread::get_id(), scripted_resolver::last_thread);
  vorn_dns_cache_entry entry;
  ASSERT_EQ(1, dns_cache_peek(name.c_str(), &entry));
  EXPECT_EQ(1, entry.running);
  // A second request while the refresh runs starts no other lookup.
  start_background_dns_lookup(name.c_str());
  scripted_resolver::set_gate(true);
  wait_until_idle();
  EXPECT_EQ(2, scripted_resolver::calls);
  EXPECT_EQ(VORN_DNS_FOUND, dns_lookup_address(name.c_str(), &cached));
  EXPECT_EQ("10.9.9.9", address_text(cached));
}

TEST_F(dns_cache, FailedRefreshKeepsServingTheOldAddressWithANotice)
{
  std::string name = fresh_name("flaky");
  scripted_resolver::answer(name, "10.4.4.4");
  sockaddr_in address{};
  ASSERT_EQ(VORN_DNS_FOUND, dns_resolve_now(name.c_str(), &address));
  scripted_resolver::forget(name);
  start_dns_lookup(name.c_str(), 1);
  // Capturing starts only after the refresh has been requested.
  log_capture log;
  sockaddr_in again{};
  EXPECT_EQ(VORN_DNS_FOUND, dns_lookup_address(name.c_str(), &again));
  EXPECT_EQ("10.4.4.4", address_text(again));
  EXPECT_TRUE(log.contains("Warning in vorn_thread_create(), using cached DNS entry.\n"))
      << log.text();
}

TEST_F(dns_cache, NameThatNeverResolvedGivesFailedOrRunning)
{
  std::string name = fresh_name("nowhere");
  sockaddr_in address{};
  EXPECT_EQ(VORN_DNS_FAILED, dns_resolve_now(name.c_str(), &address));
  EXPECT_EQ(VORN_DNS_FAILED, dns_lookup_address(name.c_str(), &address));

  std::string pending = fresh_name("pending");
  // The background lookup blocks at the gate, so the entry reports VORN_DNS_RUNNING; TearDown
  // reopens the gate.
  scripted_resolver::set_gate(false);
  start_background_dns_lookup(pending.c_str());
  EXPECT_EQ(VORN_DNS_RUNNING, dns_lookup_address(pending.c_str(), &address));
}

TEST_F(dns_cache, RealResolverAnswersLocalhostAndRefusesNonsense)
{
  set_dns_resolver(nullptr);
  // localhost does not come from fresh_name, so it is added by hand for TearDown to wait on.
  names.push_back("localhost");  // a refresh may start: let it end here
  sockaddr_in address{};
  ASSERT_EQ(VORN_DNS_FOUND, dns_resolve_now("localhost", &address));
  EXPECT_EQ("127.0.0.1", address_text(address));
  // Not a valid host name: refused by the resolver library without asking
  // any name server.
  std::string nonsense = fresh_name("no such host!");
  EXPECT_EQ(VORN_DNS_FAILED, dns_resolve_now(nonsense.c_str(), &address));
  EXPECT_EQ(0, resolve_host_address(nonsense.c_str(), &address));
}

TEST_F(dns_cache, ManyThreadsResolvingTogetherStayConsistent)
{
  std::vector<std::string> hosts;
  for (int i = 0; i < 4; ++i) {
    hosts.push_back(fresh_name(("busy" + std::to_string(i)).c_str()));
    scripted_resolver::answer(hosts.back(), "10.0.0." + std::to_string(i + 1));
  }
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        // Each of the 8 threads cycles through the 4 hosts, 50 rounds per host. Only FOUND results
        // are compared with the expected address; other results are not counted as wrong.
        int i = round % 4;
        sockaddr_in address{};
        int result = dns_resolve_now(hosts[i].c_str(), &address);
        if (result == VORN_DNS_FOUND && address_text(address) != "10.0.0." + std::to_string(i + 1))
          ++wrong;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(0, wrong.load());
}

}  // namespace
