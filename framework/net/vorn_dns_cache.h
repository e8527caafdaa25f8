#pragma once
// The process-wide DNS cache: host names resolved to IPv4 addresses. A name
// resolved once is served from the cache at once while a short-lived
// "dns lookup" thread refreshes it; a name seen for the first time is
// resolved on the calling thread. Dotted quads never touch the cache.
//
// Threads: any thread may call these. The cache list and every entry's
// flags and address are read and written only under the DNS cache mutex;
// entries are never freed, so a lookup thread's entry stays valid.

#include <netinet/in.h>

enum { VORN_DNS_HOST_NAME_SIZE = 128 };

// Results of the lookups.
enum {
  VORN_DNS_FOUND = 0,
  VORN_DNS_RUNNING = 1,  // a lookup runs and no address is known yet
  VORN_DNS_FAILED = 2,   // the lookup failed, or the name is null or too long
  VORN_DNS_NOT_CACHED = 3,
};

struct vorn_dns_cache_entry {
  char host_name[VORN_DNS_HOST_NAME_SIZE];  // never changes once made
  int resolved;
  int failed;
  int running;
  sockaddr_in address;
  vorn_dns_cache_entry* next;
};

int is_dotted_quad(const char* text);
// 1 with the address, 0 when the name cannot be resolved.
int resolve_host_address(const char* host, sockaddr_in* out);
int dns_lookup_address(const char* host, sockaddr_in* out);
int dns_lookup_address_2(const char* host, sockaddr_in* out);
// The caller holds the DNS cache mutex.
int dns_cache_lookup(const char* host, sockaddr_in* out);
void start_dns_lookup(const char* host, int run_inline);
void start_background_dns_lookup(const char* host);
int dns_lookup_thread(vorn_dns_cache_entry* entry);
int dns_resolve_now(const char* host, sockaddr_in* out);

// Test support: a copy of a name's entry taken under the mutex (1 when the
// name is cached), and the resolver the lookups use (null restores
// resolve_host_address).
int dns_cache_peek(const char* host, vorn_dns_cache_entry* copy);
void set_dns_resolver(int (*resolver)(const char* host, sockaddr_in* out));
