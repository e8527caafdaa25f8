#include "framework_calls_pending.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string& config_directory_text()
{
  static std::string* text = new std::string;
  return *text;
}

}  // namespace

void pending_framework_iteration() {}

int pending_framework_shutdown()
{
  std::fflush(nullptr);
  return 1;
}

int pending_browser_launch(const char* url)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("browser launch not available yet for '%s'.\n", url ? url : "(null)");
  return 0;
}

const char* pending_config_directory()
{
  return config_directory_text().empty() ? nullptr : config_directory_text().c_str();
}

void pending_set_config_directory(const char* path)
{
  config_directory_text() = path ? path : "";
}

int pending_check_config_directory(const char* path)
{
  if (!path)
    return 0;
  if (mkdir(path, 0700) != 0 && errno != EEXIST)
    return 0;
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

uint32_t pending_random_u32()
{
  static std::mt19937 generator{std::random_device{}()};
  return generator();
}
