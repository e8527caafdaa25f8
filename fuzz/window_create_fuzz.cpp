// Feeds the "window_create" reader with arbitrary data. Each field must
// come back within its stored size and as one line, the size in characters
// within what a window can show, and the result must be complete or name
// the first line that is missing (or an empty name); a complete reading
// must not depend on the options line (the four lines before it are the same
// either way).
#include "panel_fuzz_support.h"
#include "window_create_data.h"

#include <algorithm>
#include <cstring>

namespace {

using panel_fuzz::check;

bool one_line(const char* text, size_t size) { return std::strlen(text) < size && !std::strchr(text, '\n'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  const std::string text(reinterpret_cast<const char*>(data), size);
  window_create_data read;
  const char* missing = parse_window_create(text.c_str(), &read);
  check(one_line(read.name, sizeof read.name) && one_line(read.title, sizeof read.title) &&
        one_line(read.command, sizeof read.command));
  check(read.columns >= 0 && read.columns <= POPUP_MAX_CHARACTERS && read.rows >= 0 &&
        read.rows <= POPUP_MAX_CHARACTERS);
  const size_t text_lines = size_t(std::count(text.begin(), text.begin() + std::strlen(text.c_str()), '\n'));
  if (text.c_str()[0] == '\n') {
    // A window is known by its name: a nameless one is never made.
    check(missing != nullptr && std::strstr(missing, "create_window(), empty name.") != nullptr);
  } else if (text_lines >= 4) {
    check(missing == nullptr);
    // The same four lines with nothing after them read the same.
    std::string four(text.c_str());
    size_t end = 0;
    for (int i = 0; i < 4; ++i)
      end = four.find('\n', end) + 1;
    four.resize(end);
    window_create_data bare;
    check(parse_window_create(four.c_str(), &bare) == nullptr);
    check(std::strcmp(bare.name, read.name) == 0 && std::strcmp(bare.title, read.title) == 0 &&
          std::strcmp(bare.command, read.command) == 0 && bare.columns == read.columns && bare.rows == read.rows);
    check(!bare.noscroll && !bare.nowrap && !bare.menuonly);
  } else {
    check(missing != nullptr && std::strstr(missing, "create_window(), no ") != nullptr);
  }
  return 0;
}
