// The tabbed channel window with real tabs and displays in a frame: diverted
// text reaches its channel and "(all)", tabs light for unseen text, the two
// pages, the tab widths, the placeholder, clearing, hostile names, and the
// frame drawn open under the channel's tab.
#include "panel_fixture.h"

#include "ansi_display_text.h"
#include "debug_log_capture.h"
#include "pixel_fixture.h"
#include "vorn_channel_display.h"
#include "vorn_channel_tab.h"
#include "vorn_channel_window.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "distinct_theme.h"
#include "ink_pixels.h"

#include <wx/tooltip.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class ChannelWindow : public panel_test {
protected:
  void SetUp() override
  {
    panel_test::SetUp();
    window = std::make_unique<vorn_channel_window>(frame);
    window->set_rect(10, 5, 600, 200);
    window->set_shown(true);
  }
  void TearDown() override
  {
    window.reset();
    panel_test::TearDown();
  }
  void divert(const char* channel, const char* text)
  {
    window->set_divert_channel(channel);
    window->display_socket_data(text, static_cast<int>(std::strlen(text)));
    window->clear_divert_channel();
  }
  channel_entry* channel(const char* name) { return window->find_channel(name); }
  std::string text_of(const char* name) { return ansi_display_text(*channel(name)->display); }
  std::vector<std::string> tab_names()
  {
    std::vector<std::string> out;
    for (int i = 0; i < window->channels().size(); ++i)
      out.push_back(window->channels().at(i)->tab->label());
    return out;
  }
  static int count_of(const std::string& text, const std::string& part)
  {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }

  std::unique_ptr<vorn_channel_window> window;
};

TEST_F(ChannelWindow, UnseenTextLightsATabUntilItIsClicked)
{
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  EXPECT_TRUE(window->blank_display()->IsShown());

  divert("gossip", "hello there\n");
  window->set_divert_channel("auction");
  EXPECT_EQ(tab_names(), (std::vector<std::string>{"(all)", "auction", "gossip"}));
  EXPECT_FALSE(window->placeholder_tab()->IsShown());
  EXPECT_FALSE(window->blank_display()->IsShown());
  EXPECT_EQ(window->channels().selected, channel("(all)"));
  EXPECT_EQ(channel("(all)")->tab->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(channel("gossip")->tab->state, VORN_BUTTON_ON);
  EXPECT_EQ(channel("gossip")->tab->page_button.state, VORN_BUTTON_ON);
  EXPECT_EQ(channel("auction")->tab->state, VORN_BUTTON_DISABLED);
  EXPECT_EQ(count_of(text_of("gossip"), "hello there\n"), 1);
  EXPECT_EQ(count_of(text_of("(all)"), "hello there\n"), 1);
  EXPECT_EQ(count_of(text_of("auction"), "hello there"), 0);
  EXPECT_TRUE(channel("(all)")->display->IsShown());
  EXPECT_FALSE(channel("gossip")->display->IsShown());

  mouse(channel("gossip")->tab, wxEVT_LEFT_DOWN);
  EXPECT_EQ(window->channels().selected, channel("gossip"));
  EXPECT_EQ(channel("gossip")->tab->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(channel("gossip")->tab->new_text, 0);
  EXPECT_TRUE(channel("gossip")->display->IsShown());
  EXPECT_FALSE(channel("(all)")->display->IsShown());
  EXPECT_EQ(channel("(all)")->tab->state, VORN_BUTTON_DISABLED);

  // Text for the shown channel does not light its tab; "(all)" lights.
  divert("gossip", "again\n");
  EXPECT_EQ(channel("gossip")->tab->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(channel("(all)")->tab->state, VORN_BUTTON_ON);
  // Other mouse events do nothing to a tab.
  mouse(channel("auction")->tab, wxEVT_RIGHT_DOWN);
  mouse(channel("auction")->tab, wxEVT_LEFT_UP);
  EXPECT_EQ(window->channels().selected, channel("gossip"));
}

TEST_F(ChannelWindow, TextDivertedToAllItselfIsWrittenOnce)
{
  divert("(all)", "broadcast\n");
  EXPECT_EQ(window->channels().size(), 1);
  EXPECT_EQ(count_of(text_of("(all)"), "broadcast\n"), 1);
}

TEST_F(ChannelWindow, PageButtonsMoveChannelsAndSwitchPages)
{
  divert("gossip", "g\n");
  divert("auction", "a\n");
  mouse(&channel("auction")->tab->page_button, wxEVT_LEFT_DOWN);
  EXPECT_EQ(channel("auction")->page, 1);
  EXPECT_EQ(window->channels().page, 0);
  EXPECT_FALSE(channel("auction")->tab->IsShown());
  EXPECT_TRUE(channel("gossip")->tab->IsShown());

  mouse(window->page_button(), wxEVT_LEFT_DOWN);
  EXPECT_EQ(window->channels().page, 1);
  EXPECT_EQ(window->channels().selected, channel("auction"));
  EXPECT_EQ(window->page_button()->state, VORN_BUTTON_ON);
  EXPECT_TRUE(channel("auction")->tab->IsShown());
  EXPECT_TRUE(channel("auction")->display->IsShown());
  EXPECT_FALSE(channel("gossip")->tab->IsShown());
  EXPECT_FALSE(channel("(all)")->display->IsShown());
  EXPECT_FALSE(window->placeholder_tab()->IsShown());

  mouse(window->page_button(), wxEVT_LEFT_DOWN);
  EXPECT_EQ(window->channels().page, 0);
  EXPECT_EQ(window->channels().selected, channel("(all)"));
  EXPECT_EQ(window->page_button()->state, VORN_BUTTON_NORMAL);
}

// The selected channel when it stands on the current page; else the first
// channel there, which becomes selected; none on an empty page.
TEST_F(ChannelWindow, SelectedChannelIsOneOfTheCurrentPage)
{
  EXPECT_EQ(window->selected_channel(), nullptr) << "no channels yet";
  divert("gossip", "g\n");
  divert("auction", "a\n");
  window->select_channel("gossip");
  EXPECT_EQ(window->selected_channel(), channel("gossip"));

  // The selected channel moved to the other page behind the window's back.
  channel_list::flip_page(channel("gossip"));
  EXPECT_EQ(window->selected_channel(), channel("(all)"));
  EXPECT_EQ(window->channels().selected, channel("(all)"));

  // Page 1 holds gossip only: it is the first there.
  mouse(window->page_button(), wxEVT_LEFT_DOWN);
  ASSERT_EQ(window->channels().page, 1);
  EXPECT_EQ(window->selected_channel(), channel("gossip"));

  // A page without channels has none to give.
  channel_list::flip_page(channel("gossip"));
  EXPECT_EQ(window->selected_channel(), nullptr);
}

TEST_F(ChannelWindow, TabsShareANarrowRowAndKeepTheirWidthInAWideOne)
{
  int tw = 0, th = 0;
  button_font_large->GetTextExtent("123456789012345678", &tw, &th);
  for (const char* name : {"a", "b", "c", "d"})
    window->set_divert_channel(name);  // with "(all)": five
  struct width_case {
    int panel_width;
    int expected_tab_width;
  };
  const int narrow = 200;
  const int area = narrow - th - 5;
  for (const width_case& c : {width_case{narrow, area / 5 - 2}, width_case{4000, tw + th}}) {
    window->set_rect(0, 0, c.panel_width, 150);
    int x = 1;
    for (int i = 0; i < window->channels().size(); ++i) {
      vorn_channel_tab* tab = window->channels().at(i)->tab;
      const int f = th + 4;  // the tab row's height
      EXPECT_EQ(tab->GetRect(), wxRect(x, 1, c.expected_tab_width, f)) << c.panel_width << " tab " << i;
      // Its page button inside it, at its right end.
      EXPECT_EQ(tab->page_button.GetRect(), wxRect(c.expected_tab_width - f + 2, 3, f - 6, f - 6)) << i;
      EXPECT_EQ(window->channels().at(i)->display->GetRect(), wxRect(0, f + 1, c.panel_width, 150 - f - 1)) << i;
      x += c.expected_tab_width + 2;
    }
    EXPECT_EQ(window->page_button()->GetRect(), wxRect(area + 2 + (c.panel_width - narrow), 2, th, th));
  }
}

TEST_F(ChannelWindow, ClearingReturnsToThePlaceholderAndForgetsTheDivert)
{
  debug_log_capture log;
  const int saved = vorn_debug_level;
  vorn_debug_level = 1;
  window->set_divert_channel("gossip");
  window->clear_channels();
  EXPECT_EQ(window->channels().size(), 0);
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  EXPECT_TRUE(window->blank_display()->IsShown());
  window->display_socket_data("lost\n", 5);
  EXPECT_NE(log.text().find("Error in vorn_channel_window::display_socket_data(), null divert channel?\n"),
            std::string::npos);
  window->clear_divert_channel();
  EXPECT_NE(log.text().find("Error in vorn_channel_window::clear_divert_channel(), null divert channel?\n"),
            std::string::npos);
  vorn_debug_level = saved;
}

// A tab flashing when the channels are cleared must not be stepped after it
// is freed (the sanitizer build reports the use after free).
TEST_F(ChannelWindow, AFlashingTabLeavesTheAnimationListWhenCleared)
{
  window->set_divert_channel("gossip");
  const vorn_embedded_window* before = vorn_embedded_window::animation_list_head();
  channel("gossip")->tab->start_flash();
  channel("(all)")->display->start_flash();
  ASSERT_TRUE(channel("gossip")->tab->on_animation_list());
  window->clear_channels();
  // Both flashing windows were freed: the list is as it was before them.
  EXPECT_EQ(vorn_embedded_window::animation_list_head(), before);
  vorn_embedded_window::animate_all(20);
  vorn_embedded_window::animate_all(20);
}

TEST_F(ChannelWindow, HostileNamesMakeValidLabelsAndTooltips)
{
  const std::string long_name = std::string("R&D \xff\xfe") + std::string(50, 'z');
  window->set_divert_channel(long_name.c_str());
  window->set_divert_channel(long_name.c_str());
  EXPECT_EQ(window->channels().size(), 2);  // "(all)" and one channel
  channel_entry* entry = channel(long_name.c_str());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::strlen(entry->name), 39u);
  EXPECT_EQ(std::string(entry->tab->label()), std::string(entry->name));
  const wxString tip = entry->tab->GetToolTipText();
  EXPECT_TRUE(tip.StartsWith("Tabbed display for channel 'R&D "));
  EXPECT_EQ(tip[32], wxUniChar(0xff));
  EXPECT_TRUE(tip.EndsWith("'."));
  EXPECT_FALSE(entry->display->GetName().empty());
  EXPECT_EQ(channel("(all)")->tab->GetToolTipText(), "Display of all channels combined.");
}

TEST_F(ChannelWindow, FollowAndSelectionActOnTheShownDisplay)
{
  EXPECT_TRUE(window->is_following());
  window->set_following(false);
  EXPECT_FALSE(window->is_following());
  EXPECT_EQ(window->blank_display()->following, 0);
  window->set_following(true);
  window->set_divert_channel("gossip");
  window->set_following(false);
  EXPECT_EQ(channel("(all)")->display->following, 0);
  EXPECT_EQ(window->blank_display()->following, 1);
  window->set_following(true);
  EXPECT_TRUE(window->is_following());
  window->clear_selection();
}

TEST_F(ChannelWindow, DisplayFrameStaysOpenUnderItsTab)
{
  divert("gossip", "g\n");
  vorn_channel_display* display = channel("(all)")->display;
  vorn_channel_tab* tab = channel("(all)")->tab;
  const int tx = tab->GetPosition().x - display->GetPosition().x;
  const int tb = tab->GetSize().GetWidth();
  vorn_bitmap picture(display->GetSize().GetWidth(), display->GetSize().GetHeight());
  display->repaint_internal(picture);
  EXPECT_EQ(rgb_at(picture, 0, 0), vorn_color_white);
  EXPECT_EQ(rgb_at(picture, tx + tb / 2, 0), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, tx + tb / 2, 1), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 0), vorn_color_white);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 1), rgb(128, 128, 128));
  display->pause_follow();
  display->repaint_internal(picture);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 0), vorn_color_red);
}

TEST_F(ChannelWindow, LitTabDrawsItsLabelInRed)
{
  divert("gossip", "g\n");
  vorn_channel_tab* tab = channel("gossip")->tab;
  ASSERT_EQ(tab->state, VORN_BUTTON_ON);
  vorn_bitmap picture(tab->GetSize().GetWidth(), tab->GetSize().GetHeight());
  tab->repaint_internal(picture);
  int red = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const vorn_rgb c = rgb_at(picture, x, y);
      red += c.red > 200 && c.green < 60 && c.blue < 60;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(rgb_at(picture, 0, 0), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, 2, 1), rgb(128, 128, 128));
}

// Every text the window writes by itself: the placeholder before any
// channel, and what each new channel's tab and display start with.
TEST_F(ChannelWindow, TextsOfThePlaceholderAndOfNewChannels)
{
  EXPECT_STREQ(window->placeholder_tab()->label(), "(no channel)");
  EXPECT_EQ(window->blank_display()->GetName(), "Blank Channel Tab");
  divert("gossip", "");
  struct row {
    const char* what;
    wxString got;
    const char* expected;
  };
  const row rows[] = {
      {"placeholder tab tooltip", window->placeholder_tab()->GetToolTipText(),
       "There are no channels to display yet. When there are,\nuse the buttons here to switch between channels."},
      {"blank display tooltip", window->blank_display()->GetToolTipText(),
       "There are no channels to display yet. When\nthere are, they will be displayed here."},
      {"blank display text", ansi_display_text(*window->blank_display()),
       " \n(Tabbed channel window - messages from other players will appear here.)\n"},
      {"(all) tab tooltip", channel("(all)")->tab->GetToolTipText(), "Display of all channels combined."},
      {"(all) display tooltip", channel("(all)")->display->GetToolTipText(), "Display of all channels combined."},
      {"(all) text", text_of("(all)"), " \nTabbed display for all channels combined.\n"},
      {"channel tab tooltip", channel("gossip")->tab->GetToolTipText(), "Tabbed display for channel 'gossip'."},
      {"channel display tooltip", channel("gossip")->display->GetToolTipText(),
       "Tabbed display for channel 'gossip'."},
      {"channel text", text_of("gossip"), " \nTabbed display for channel 'gossip'\n"},
      {"channel display name", channel("gossip")->display->GetName(), "gossip"},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.got, wxString(r.expected)) << r.what;
}

// The pictures of tabs and page buttons by state, with a theme whose 26
// colours all differ; and the display frame's colours.
TEST_F(ChannelWindow, TabPageButtonAndFrameColoursByState)
{
  const distinct_button_theme distinct;
  window->set_divert_channel("IIIIIIII");
  vorn_channel_tab* tab = channel("IIIIIIII")->tab;
  tab->build_bitmaps();
  tab->page_button.build_bitmaps();
  const vorn_rgb white{255, 255, 255}, black{0, 0, 0}, grey128{128, 128, 128}, grey192{192, 192, 192},
      red{255, 0, 0};
  struct tab_look {
    int state;
    vorn_rgb fill, label, border;
  };
  const tab_look tab_looks[] = {
      {VORN_BUTTON_NORMAL, distinct[3], distinct[4], white},
      {VORN_BUTTON_ON, distinct[18], red, grey128},
      {VORN_BUTTON_DISABLED, distinct[18], grey192, grey128},
  };
  for (const tab_look& l : tab_looks) {
    tab->set_state(l.state);
    const int w = tab->GetSize().GetWidth(), h = tab->GetSize().GetHeight();
    vorn_bitmap p(w, h);
    tab->repaint_internal(p);
    const std::string what = "tab state " + std::to_string(l.state);
    EXPECT_EQ(rgb_at(p, 4, h - 1), l.fill) << what << ": plain fill, no bottom border";
    for (const auto& at : {std::make_pair(0, h / 2), std::make_pair(1, h / 2), std::make_pair(w - 1, h / 2),
                           std::make_pair(w - 2, h / 2), std::make_pair(w / 2, 0), std::make_pair(2, 1),
                           std::make_pair(w - 3, 1)})
      EXPECT_EQ(rgb_at(p, at.first, at.second), l.border) << what << " at " << at.first << "," << at.second;
    EXPECT_EQ(rgb_at(p, 0, 0), black) << what;
    EXPECT_EQ(rgb_at(p, w - 1, 0), black) << what;
    EXPECT_EQ(rgb_at(p, 3, 1), l.fill) << what;
    EXPECT_GT(ink_pixels(p, 2, 2, w - 2, h - 1, l.fill, l.label), 3) << what << ": label " << l.label;
  }
  vorn_channel_page_button& page = tab->page_button;
  struct page_look {
    int state;
    vorn_rgb fill, mark;
    bool falling;  // the line runs from top left down to bottom right
  };
  const page_look page_looks[] = {
      {VORN_BUTTON_NORMAL, distinct[3], white, true},
      {VORN_BUTTON_ON, distinct[18], grey192, false},
      {VORN_BUTTON_DISABLED, distinct[18], grey192, false},
  };
  for (const page_look& l : page_looks) {
    page.set_state(l.state);
    const int w = page.GetSize().GetWidth(), h = page.GetSize().GetHeight();
    ASSERT_GE(w, 9);
    vorn_bitmap p(w, h);
    page.repaint_internal(p);
    const std::string what = "page button state " + std::to_string(l.state);
    EXPECT_EQ(rgb_at(p, 0, h / 2), l.mark) << what << ": border";
    EXPECT_EQ(rgb_at(p, w / 2, h - 1), l.mark) << what << ": border";
    EXPECT_EQ(rgb_at(p, 0, 0), black) << what;
    EXPECT_EQ(rgb_at(p, 3, 3), l.falling ? l.mark : l.fill) << what;
    EXPECT_EQ(rgb_at(p, w - 4, h - 4), l.falling ? l.mark : l.fill) << what;
    EXPECT_EQ(rgb_at(p, 3, h - 4), l.falling ? l.fill : l.mark) << what;
    EXPECT_EQ(rgb_at(p, w - 4, 3), l.falling ? l.fill : l.mark) << what;
  }

  vorn_channel_display* display = channel("(all)")->display;
  struct frame_look {
    const char* what;
    bool following;
    int flash;
    vorn_rgb inner, outer;
  };
  const frame_look frame_looks[] = {
      {"following", true, 0, grey128, white},
      {"scrolled back", false, 0, {192, 0, 0}, red},
      {"flash, odd count", true, 3, white, white},
      {"flash, even count", false, 2, black, black},
  };
  const int h = display->GetClientSize().GetHeight();
  for (const frame_look& l : frame_looks) {
    if (l.following)
      display->resume_follow();
    else
      display->pause_follow();
    display->flash_count = l.flash;
    vorn_bitmap p(display->GetClientSize().GetWidth(), h);
    display->repaint_internal(p);
    EXPECT_EQ(rgb_at(p, 0, h / 2), l.outer) << l.what << ": outer left";
    EXPECT_EQ(rgb_at(p, 1, h / 2), l.inner) << l.what << ": inner left";
    EXPECT_EQ(rgb_at(p, 20, h - 1), l.outer) << l.what << ": outer bottom";
    EXPECT_EQ(rgb_at(p, 20, h - 2), l.inner) << l.what << ": inner bottom";
  }
  display->flash_count = 0;
}

}  // namespace
