// Feeds the numbered button tags with arbitrary tag words and data: NUL
// bytes split the input into parts, taken in pairs (tag word, data). The
// button number saturates instead of wrapping and is followed by the byte it
// stopped at; a hint button's label is its data's first line within its
// bound and its command the rest; an F-key label is one line that never
// starts with a line feed, and the two lines it wraps into keep their
// bounds for any button width.
#include "fkey_label_wrap.h"
#include "numbered_button_data.h"
#include "numbered_tag_word.h"
#include "panel_fuzz_support.h"

#include <algorithm>
#include <cstring>

namespace {

using panel_fuzz::check;

void check_number(const std::string& word, size_t letters)
{
  const numbered_tag_word read = read_numbered_tag_word(word.c_str(), letters);
  check(read.number >= 0);
  if (word.size() < letters) {
    check(read.number == 0 && read.after == 0);
    return;
  }
  size_t end = letters;
  while (end < word.size() && word[end] >= '0' && word[end] <= '9')
    ++end;
  check(read.after == (end < word.size() ? word[end] : 0));
  if (end == letters)
    check(read.number == 0);
}

void check_label_line(const std::string& label)
{
  check(label.size() <= BUTTON_LABEL_MAX && label.find('\n') == std::string::npos);
}

void check_wrap(const std::string& label, int width)
{
  // A fixed-pitch font of 7 pixels a character, as the fitting rule counts.
  const fkey_label_lines lines = wrap_fkey_label(label.c_str(), [width](const char* text) {
    const int length = int(std::strlen(text));
    if (length == 0)
      return 0;
    return std::max(1, std::min({length, (width - 2) / 7, 254}));
  });
  for (const std::string* line : {&lines.line1, &lines.line2}) {
    check(line->size() <= FKEY_LINE_MAX);
    check(line->find('\n') == std::string::npos && line->find('\t') == std::string::npos);
  }
  check(lines.line2.size() <= FKEY_LINE2_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  const std::vector<std::string> parts = panel_fuzz::split_tags(data, size);
  for (size_t i = 0; i + 1 < parts.size() || i == 0; i += 2) {
    const std::string& word = parts[i];
    const std::string& body = i + 1 < parts.size() ? parts[i + 1] : std::string();
    check_number(word, 1);
    check_number(word, 2);

    const hint_button_data hint = read_hint_button_data(body.c_str());
    check_label_line(hint.label);
    check(body.compare(0, hint.label.size(), hint.label) == 0);
    const size_t line_end = body.find('\n');
    check(hint.command == (line_end == std::string::npos ? std::string() : body.substr(line_end + 1)));

    const std::string fkey = read_fkey_button_label(body.c_str());
    check_label_line(fkey);
    if (!fkey.empty())
      check_wrap(fkey, 3 + static_cast<uint8_t>(word.empty() ? 0 : word[0]));
  }
  return 0;
}
