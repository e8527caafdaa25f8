/*
 * Resolves host names to IPv4 addresses through a process-wide cache list guarded by one mutex.
 * Dotted quads are converted directly and never cached. start_dns_lookup adds a name's entry and
 * marks it running. dns_lookup_thread then calls the current resolver outside the mutex and
 * records the address or a failure under it. dns_resolve_now serves a cached address and refreshes
 * it in the background, or resolves inline when none is known.
 */
#include "vorn_dns_cache.h"

#include "vorn_log.h"
#include "vorn_mutex.h"
#include "vorn_network_socket.h"
#include "vorn_thread.h"
#include "vorn_words.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace {

vorn_mutex dns_cache_mutex;
vorn_dns_cache_entry* cache_head = nullptr;
// Replaced by set_dns_resolver; atomic, so a lookup thread loading it never races the thread that
// swaps it.
std::atomic<int (*)(const char*, sockaddr_in*)> resolver{resolve_host_address};

// Strict less-than leaves room for the NUL that strcpy in start_dns_lookup writes into host_name.
bool name_fits(const char* host) { return strlen(host) < VORN_DNS_HOST_NAME_SIZE; }

vorn_dns_cache_entry* find_entry(const char* host)
{
  for (vorn_dns_cache_entry* entry = cache_head; entry; entry = entry->next)
    if (strcmp(entry->host_name, host) == 0)
      return entry;
  return nullptr;
}

void set_dotted_quad(const char* host, sockaddr_in* out)
{
  memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_addr.s_addr = inet_addr(host);
}

void lookup_thread_body(void* entry) { dns_lookup_thread(static_cast<vorn_dns_cache_entry*>(entry)); }

// Is text (at a number's start) a number of at most 255?
bool small_number_at(const char* text)
{
  int value = 0;
  return is_number_arg(text, &value) && value >= 0 && value <= 255;
}

}  // namespace

int is_dotted_quad(const char* text)
{
  if (!text || !small_number_at(text))
    return 0;
  int dots = 0;
  int digits = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '.') {
      if (!small_number_at(c + 1))
        return 0;
      ++dots;
    } else if (*c >= '0' && *c <= '9') {
      ++digits;
    } else {
      return 0;
    }
  }
  return dots == 3 && digits >= 4 && digits <= 12;
}

int resolve_host_address(const char* host, sockaddr_in* out)
{
  if (is_dotted_quad(host)) {
    set_dotted_quad(host, out);
    return 1;
  }
  vorn_network_socket_startup();
  struct addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  struct addrinfo* results = nullptr;
  // Only the first IPv4 result is copied out.
  if (getaddrinfo(host, nullptr, &hints, &results) != 0 || !results)
    return 0;
  memset(out, 0, sizeof *out);
  memcpy(out, results->ai_addr, sizeof *out);
  out->sin_family = AF_INET;
  freeaddrinfo(results);
  return 1;
}

int dns_lookup_address(const char* host, sockaddr_in* out)
{
  if (!host)
    return VORN_DNS_FAILED;
  if (is_dotted_quad(host)) {
    set_dotted_quad(host, out);
    return VORN_DNS_FOUND;
  }
  // A name the cache cannot hold whole is refused rather than cut: a cut
  // name would share the entry of a different host.
  if (!name_fits(host))
    return VORN_DNS_FAILED;
  vorn_mutex_guard hold(dns_cache_mutex);
  return dns_cache_lookup(host, out);
}

int dns_lookup_address_2(const char* host, sockaddr_in* out) { return dns_lookup_address(host, out); }

int dns_cache_lookup(const char* host, sockaddr_in* out)
{
  vorn_dns_cache_entry* entry = find_entry(host);
  if (!entry)
    return VORN_DNS_NOT_CACHED;
  // No address yet: a running lookup that has not failed reports VORN_DNS_RUNNING, anything else
  // VORN_DNS_FAILED.
  if (!entry->resolved) {
    if (entry->running && !entry->failed)
      return VORN_DNS_RUNNING;
    return VORN_DNS_FAILED;
  }
  if (entry->running || entry->failed)
    log_string("Warning in vorn_thread_create(), using cached DNS entry.", VORN_LOG_NOTICE,
               VORN_FAC_THREAD);
  *out = entry->address;
  return VORN_DNS_FOUND;
}

void start_dns_lookup(const char* host, int run_inline)
{
  if (!host || !host[0] || is_dotted_quad(host) || !name_fits(host))
    return;
  vorn_dns_cache_entry* entry;
  {
    vorn_mutex_guard hold(dns_cache_mutex);
    entry = find_entry(host);
    if (!entry) {
      entry = new vorn_dns_cache_entry();
      strcpy(entry->host_name, host);
      entry->next = cache_head;
      cache_head = entry;
    } else if (entry->running) {
      return;
    }
    entry->running = 1;
  }
  if (run_inline) {
    dns_lookup_thread(entry);
    return;
  }
  if (!vorn_thread_create("dns lookup", lookup_thread_body, entry)) {
    // No thread will ever clear the flag: clear it here, or the name would
    // stay "running" for good and never be looked up again.
    vorn_mutex_guard hold(dns_cache_mutex);
    entry->running = 0;
  }
}

void start_background_dns_lookup(const char* host) { start_dns_lookup(host, 0); }

int dns_lookup_thread(vorn_dns_cache_entry* entry)
{
  sockaddr_in address;
  // Resolves without the mutex, so a slow lookup never blocks other cache users. The entry is
  // never freed, so the pointer stays valid meanwhile.
  int ok = resolver.load()(entry->host_name, &address);
  vorn_mutex_guard hold(dns_cache_mutex);
  entry->running = 0;
  if (ok) {
    entry->failed = 0;
    entry->resolved = 1;
    entry->address = address;
  } else {
    // resolved and address are left as they were, so an earlier address keeps being served.
    entry->failed = 1;
  }
  return 0;
}

int dns_resolve_now(const char* host, sockaddr_in* out)
{
  if (dns_lookup_address(host, out) == VORN_DNS_FOUND) {
    start_dns_lookup(host, 0);
    return VORN_DNS_FOUND;
  }
  // If another thread's lookup of this name is already running, this returns at once and the read
  // below can give VORN_DNS_RUNNING.
  start_dns_lookup(host, 1);
  return dns_lookup_address(host, out);
}

int dns_cache_peek(const char* host, vorn_dns_cache_entry* copy)
{
  if (!host)
    return 0;
  vorn_mutex_guard hold(dns_cache_mutex);
  vorn_dns_cache_entry* entry = find_entry(host);
  if (!entry)
    return 0;
  *copy = *entry;
  return 1;
}

void set_dns_resolver(int (*replacement)(const char* host, sockaddr_in* out))
{
  resolver = replacement ? replacement : resolve_host_address;
}
