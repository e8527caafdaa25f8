#pragma once
// In sanitizer builds: the toolkit's libraries keep some memory until the
// process ends on purpose; that is not a leak of ours. Include this header in
// exactly one source file of every program that starts the toolkit.

extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libX11.so\n";
}
