// The network pools register their exit functions when they are built. An
// exit function is registered with the C library's __cxa_atexit (atexit
// itself is a small static stub that calls it); this program puts its own
// __cxa_atexit in front of the library's, notes each function and passes
// it on, so the test can ask what was registered before main.
#include "vorn_server_socket_filter.h"
#include "vorn_socket_buffer.h"
#include "vorn_socket_packet_buffer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Every registration of this program fits: static objects with
// destructors in the framework, the toolkits and the test library.
constexpr int recorded_limit = 4096;
std::atomic<int> registrations{0};
// Zero-initialised before any constructor runs, so it can take the
// registrations made while the shared libraries start.
void* registered[recorded_limit];

bool registered_at_exit(void (*function)())
{
  const int count = registrations.load() < recorded_limit ? registrations.load() : recorded_limit;
  for (int i = 0; i < count; ++i)
    if (registered[i] == reinterpret_cast<void*>(function))
      return true;
  return false;
}

TEST(pool_exit_registration, each_network_pool_registers_its_exit_function)
{
  ASSERT_LE(registrations.load(), recorded_limit);
  EXPECT_TRUE(registered_at_exit(socket_buffer_pool_exit));
  EXPECT_TRUE(registered_at_exit(filter_accumulator_pool_exit));
  EXPECT_TRUE(registered_at_exit(packet_buffer_pool_exit));
}

}  // namespace

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso_handle)
{
  const int slot = registrations.fetch_add(1);
  if (slot < recorded_limit)
    registered[slot] = reinterpret_cast<void*>(function);
  typedef int (*registrar)(void (*)(void*), void*, void*);
  static const registrar library = reinterpret_cast<registrar>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  return library(function, argument, dso_handle);
}
