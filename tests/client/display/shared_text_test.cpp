// A display keeps the text it shows once: the render list holds it as it
// arrives and the text control lays it out there, keeping a copy of its own
// only of text it changes. The saved logs, re-renders and a diverted display's
// old text stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ansi_display_text.h"
#include "display_fixture.h"
#include "vorn_ansi_display.h"

namespace {

class SharedText : public display_test {
protected:
  vorn_ansi_display* make()
  {
    auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
    size_ansi_display(d, 60, 10);
    return d;
  }
  static void feed(vorn_ansi_display* d, const std::string& bytes)
  {
    for (size_t at = 0; at < bytes.size(); at += 4000) {
      const std::string piece = bytes.substr(at, 4000);
      d->display_socket_data(piece.data(), int(piece.size()));
    }
  }
  // The class and the length of the text of each span of the HTML log.
  static std::vector<std::pair<std::string, size_t>> spans(vorn_ansi_display* d)
  {
    const std::string html = ansi_display_log(*d, true);
    std::vector<std::pair<std::string, size_t>> out;
    // Read by hand: a regular expression over spans thousands of bytes long
    // recurses once per byte and overflows the stack in sanitizer builds.
    const std::string open = "<span class=\"";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
      const size_t name = at + open.size();
      const size_t name_end = html.find("\">", name);
      const size_t text_end = html.find("</span>", name_end);
      if (name_end == std::string::npos || text_end == std::string::npos)
        break;
      out.push_back({html.substr(name, name_end - name), text_end - (name_end + 2)});
      at = text_end;
    }
    return out;
  }
};

TEST_F(SharedText, TheControlKeepsACopyOnlyOfTextItChanges)
{
  struct {
    const char* name;
    std::string bytes;
    std::string shown;
    bool copied;
  } cases[] = {
      {"coloured lines", "\x1b[31mred \x1b[32mgreen\n\x1b[0mplain\n", "red green\nplain\n", false},
      // Only the first text's leading line feed goes (the server's text comes a
      // line at a time).
      {"leading line feeds", "\n\n\x1b[33myellow\n", "\nyellow\n", false},
      {"a tab", "a\tb\n", "a       b\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = make();
    feed(d, c.bytes);
    EXPECT_EQ(c.shown, all_text(d->text_control()));
    EXPECT_EQ(c.copied, d->text_control().own_text_bytes() > 0);
    d->Destroy();
  }
}

// A run long enough to be cut by the end of the render list's block is saved
// in the HTML log as any run is (a span for every 5999 characters of one
// style), and a re-render shows it as before.
TEST_F(SharedText, ARunCutByABlocksEndIsSavedAndShownWhole)
{
  auto* d = make();
  std::string bytes = "\x1b[32m";
  for (int i = 0; i < 630; ++i)
    bytes += std::string(99, 'a') + "\n";
  bytes += "\x1b[31m" + std::string(20000, 'y') + "\n";
  feed(d, bytes);
  bool cut = false;
  for (const vorn_render_run run : d->render_list())
    cut = cut || run.continues;
  ASSERT_TRUE(cut) << "a run went on in the next block";

  std::vector<std::pair<std::string, size_t>> expected;
  for (int i = 0; i < 10; ++i)
    expected.push_back({"green", 5999});
  expected.push_back({"green", 63000 - 10 * 5999});
  for (int i = 0; i < 3; ++i)
    expected.push_back({"red", 5999});
  expected.push_back({"red", 20001 - 3 * 5999});
  EXPECT_EQ(expected, spans(d));

  const std::string shown = all_text(d->text_control());
  EXPECT_EQ(63000u + 20001u, shown.size());
  d->set_wrap(0);
  d->set_wrap(1);
  EXPECT_TRUE(shown == all_text(d->text_control())) << "a re-render lays it out as it was";
  d->Destroy();
}

// A diverted display goes on showing its old text while its render list
// starts again (and may drop text of its own); the old text's blocks are
// freed once the resume lays the new text out.
TEST_F(SharedText, ADivertedDisplayShowsItsOldTextUntilResumed)
{
  auto* d = make();
  std::string old_text;
  for (int i = 0; i < 3000; ++i)
    old_text += "\x1b[3" + std::to_string(1 + i % 7) + "mold line " + std::to_string(i) + "\n";
  feed(d, old_text);
  const std::string shown = all_text(d->text_control());
  d->set_byte_limit(512 * 1024);
  d->suspend_updates();
  d->clear();
  std::string new_text;
  for (int i = 0; i < 40000; ++i)
    new_text += "\x1b[3" + std::to_string(1 + i % 7) + "mnew line " + std::to_string(i) + "\n";
  feed(d, new_text);
  EXPECT_LE(d->bytes_held(), 512u * 1024u);
  EXPECT_EQ(0u, ansi_display_text(*d).rfind("new line ", 0)) << "the render list held itself to the bound";
  const std::string still = all_text(d->text_control());
  ASSERT_FALSE(still.empty()) << "the control shows its old text";
  EXPECT_TRUE(shown.size() >= still.size() && shown.compare(shown.size() - still.size(), still.size(), still) == 0)
      << "the control shows (the newest of) its old text";

  d->resume_updates();
  EXPECT_TRUE(all_text(d->text_control()) == ansi_display_text(*d));
  EXPECT_FALSE(d->render_list().has_retired()) << "the old text's blocks are freed";
  EXPECT_LE(d->bytes_held(), 512u * 1024u);
  d->Destroy();
}

}  // namespace
