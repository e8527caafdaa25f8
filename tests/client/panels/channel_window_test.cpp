// The tabbed channel window with real tabs and displays in a frame: diverted
// text reaches its channel and "(all)", tabs light for unseen text, the two
// pages, the tab widths, the placeholder, clearing, hostile names, and the
// frame drawn open under the channel's tab.
#include "panel_fixture.h"

#include "ansi_display_text.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "drawn_picture.h"
#include "pixel_fixture.h"
#include "vorn_channel_display.h"
#include "vorn_channel_tab.h"
#include "vorn_channel_window.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"

#include <wx/tooltip.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Each test gets a window at (10, 5), 600 by 200, shown in the fixture's frame; teardown resets
// the window before the base teardown so it is destroyed while its frame still exists.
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
  // Sets the divert channel, passes the text with its strlen length (no terminator), then clears
  // the divert so later text is not routed to that channel.
  void divert(const char* channel, const char* text)
  {
    window->set_divert_channel(channel);
    window->display_socket_data(text, static_cast<int>(std::strlen(text)));
    window->clear_divert_channel();
  }
  // find_channel's result is used unchecked by text_of and by most tests, so call these only with
  // names that already have a channel.
  channel_entry* channel(const char* name) { return window->find_channel(name); }
  std::string text_of(const char* name) { return ansi_display_text(*channel(name)->display); }
  // Labels in list order, which the first test expects to be "(all)" first and then by name:
  // "auction" comes before "gossip" although it was added later.
  std::vector<std::string> tab_names()
  {
    std::vector<std::string> out;
    for (int i = 0; i < window->channels().size(); ++i)
      out.push_back(window->channels().at(i)->tab->label());
    return out;
  }

  std::unique_ptr<vorn_channel_window> window;
};

TEST_F(ChannelWindow, UnseenTextLightsATabUntilItIsClicked)
{
  // With no channel yet, the placeholder tab and the blank display stand in for the tab row and
  // the display.
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  EXPECT_TRUE(window->blank_display()->IsShown());

  divert("gossip", "hello there\n");
  // Setting a divert alone creates the "auction" channel without text; its tab stays disabled
  // because nothing arrived for it.
  window->set_divert_channel("auction");
  EXPECT_EQ(tab_names(), (std::vector<std::string>{"(all)", "auction", "gossip"}));
  EXPECT_FALSE(window->placeholder_tab()->IsShown());
  EXPECT_FALSE(window->blank_display()->IsShown());
  // The first channel, "(all)", stays selected; the hidden "gossip" tab and its page button both
  // light because it received text nobody has seen.
  EXPECT_EQ(window->channels().selected, channel("(all)"));
  EXPECT_EQ(channel("(all)")->tab->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(channel("gossip")->tab->state, VORN_BUTTON_ON);
  EXPECT_EQ(channel("gossip")->tab->page_button.state, VORN_BUTTON_ON);
  EXPECT_EQ(channel("auction")->tab->state, VORN_BUTTON_DISABLED);
  EXPECT_EQ(occurrences(text_of("gossip"), "hello there\n"), 1);
  EXPECT_EQ(occurrences(text_of("(all)"), "hello there\n"), 1);
  EXPECT_EQ(occurrences(text_of("auction"), "hello there"), 0);
  EXPECT_TRUE(channel("(all)")->display->IsShown());
  EXPECT_FALSE(channel("gossip")->display->IsShown());

  // A left press selects the channel, clears its unseen-text count and unlights it, while the now
  // hidden "(all)" tab turns disabled.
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
  // Diverting to "(all)" itself creates no second channel and the text is written there once, not
  // once for the channel and once more for "(all)".
  divert("(all)", "broadcast\n");
  EXPECT_EQ(window->channels().size(), 1);
  EXPECT_EQ(occurrences(text_of("(all)"), "broadcast\n"), 1);
}

TEST_F(ChannelWindow, PageButtonsMoveChannelsAndSwitchPages)
{
  divert("gossip", "g\n");
  divert("auction", "a\n");
  // The tab's own page button moves "auction" to page 1 while the window stays on page 0, so its
  // tab hides and "gossip" stays in view.
  mouse(&channel("auction")->tab->page_button, wxEVT_LEFT_DOWN);
  EXPECT_EQ(channel("auction")->page, 1);
  EXPECT_EQ(window->channels().page, 0);
  EXPECT_FALSE(channel("auction")->tab->IsShown());
  EXPECT_TRUE(channel("gossip")->tab->IsShown());

  // The window's page button switches to page 1 and selects the first channel there; the button
  // shows on while page 1 is in view.
  mouse(window->page_button(), wxEVT_LEFT_DOWN);
  EXPECT_EQ(window->channels().page, 1);
  EXPECT_EQ(window->channels().selected, channel("auction"));
  EXPECT_EQ(window->page_button()->state, VORN_BUTTON_ON);
  EXPECT_TRUE(channel("auction")->tab->IsShown());
  EXPECT_TRUE(channel("auction")->display->IsShown());
  EXPECT_FALSE(channel("gossip")->tab->IsShown());
  EXPECT_FALSE(channel("(all)")->display->IsShown());
  EXPECT_FALSE(window->placeholder_tab()->IsShown());

  // Switching back selects "(all)", the first channel on page 0, and the button returns to normal.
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
  // tw is the width of 18 characters in the large button font and th its height; a tab with room
  // to spare is tw + th wide.
  int tw = 0, th = 0;
  button_font_large->GetTextExtent("123456789012345678", &tw, &th);
  for (const char* name : {"a", "b", "c", "d"})
    window->set_divert_channel(name);  // with "(all)": five
  struct width_case {
    int panel_width;
    int expected_tab_width;
  };
  // Worked case with th = 15: area = 200 - 15 - 5 = 180, so each of the five tabs is 180 / 5 - 2 =
  // 34 wide, placed at x = 1, 37, 73, 109, 145.
  const int narrow = 200;
  const int area = narrow - th - 5;
  for (const width_case& c : {width_case{narrow, area / 5 - 2}, width_case{4000, tw + th}}) {
    window->set_rect(0, 0, c.panel_width, 150);
    int x = 1;
    for (int i = 0; i < window->channels().size(); ++i) {
      vorn_channel_tab* tab = window->channels().at(i)->tab;
      EXPECT_EQ(tab->GetSize().GetWidth(), c.expected_tab_width) << c.panel_width << " tab " << i;
      EXPECT_EQ(tab->GetPosition().x, x);
      x += c.expected_tab_width + 2;
    }
    // The page button sits at y 2 and x = area + 2, i.e. panel width - th - 3, moving right by
    // exactly the extra width when the panel is 4000 wide.
    EXPECT_EQ(window->page_button()->GetPosition(), wxPoint(area + 2 + (c.panel_width - narrow), 2));
  }
}

// Before any channel, the placeholder tab and the blank display say what
// the window is for.
TEST_F(ChannelWindow, ThePlaceholderTabAndBlankDisplayExplainTheEmptyWindow)
{
  EXPECT_EQ(std::string(window->placeholder_tab()->label()), "(no channel)");
  EXPECT_EQ(window->placeholder_tab()->GetToolTipText(),
            "There are no channels to display yet. When there are,\n"
            "use the buttons here to switch between channels.");
  EXPECT_EQ(window->blank_display()->GetName(), "Blank Channel Tab");
  EXPECT_EQ(window->blank_display()->GetToolTipText(),
            "There are no channels to display yet. When\nthere are, they will be displayed here.");
  EXPECT_EQ(ansi_display_text(*window->blank_display()),
            " \n(Tabbed channel window - messages from other players will appear here.)\n");
}

TEST_F(ChannelWindow, ClearingReturnsToThePlaceholderAndForgetsTheDivert)
{
  // The log is captured and the debug level raised to 1 so the window's error lines are written
  // where the test can read them.
  debug_log_capture log;
  const debug_level_guard debug_level(1);
  window->set_divert_channel("gossip");
  // Clearing drops every channel, "(all)" included, and the divert with them, so the next text has
  // no channel and is only reported in the log.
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
}

// A tab flashing when the channels are cleared must not be stepped after it
// is freed: the cleared windows leave the animation list with their memory.
TEST_F(ChannelWindow, AFlashingTabLeavesTheAnimationListWhenCleared)
{
  // The animation list is snapshotted so that after clearing it can be compared to exactly what it
  // was before the flashes started.
  const std::vector<const vorn_embedded_window*> before = vorn_embedded_window::animation_list();
  window->set_divert_channel("gossip");
  channel("gossip")->tab->start_flash();
  channel("(all)")->display->start_flash();
  ASSERT_TRUE(channel("gossip")->tab->on_animation_list());
  ASSERT_TRUE(channel("(all)")->display->on_animation_list());
  window->clear_channels();
  // Both flashing windows must be off the list once freed; the two animate_all calls then step
  // only live windows.
  ASSERT_EQ(before, vorn_embedded_window::animation_list());
  vorn_embedded_window::animate_all(20);
  vorn_embedded_window::animate_all(20);
}

TEST_F(ChannelWindow, HostileNamesMakeValidLabelsAndTooltips)
{
  // The name is 56 bytes ("R&D ", two high bytes, 50 'z') and is cut to 39; setting it twice still
  // gives one channel.
  const std::string long_name = std::string("R&D \xff\xfe") + std::string(50, 'z');
  window->set_divert_channel(long_name.c_str());
  window->set_divert_channel(long_name.c_str());
  EXPECT_EQ(window->channels().size(), 2);  // "(all)" and one channel
  channel_entry* entry = channel(long_name.c_str());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::strlen(entry->name), 39u);
  EXPECT_EQ(std::string(entry->tab->label()), std::string(entry->name));
  const wxString tip = entry->tab->GetToolTipText();
  // The prefix up to and including "R&D " is 32 characters long, so index 32 holds the first high
  // byte, kept as code point 0xff rather than dropped.
  EXPECT_TRUE(tip.StartsWith("Tabbed display for channel 'R&D "));
  EXPECT_EQ(tip[32], wxUniChar(0xff));
  EXPECT_TRUE(tip.EndsWith("'."));
  EXPECT_FALSE(entry->display->GetName().empty());
  EXPECT_EQ(channel("(all)")->tab->GetToolTipText(), "Display of all channels combined.");
}

TEST_F(ChannelWindow, FollowAndSelectionActOnTheShownDisplay)
{
  // Following starts on; set_following acts on whichever display is shown, first the blank one
  // and, once a channel exists, the "(all)" display, leaving the hidden blank display as last set.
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
  // Clearing the selection with a channel shown is only checked not to fail.
  window->clear_selection();
}

TEST_F(ChannelWindow, DisplayFrameStaysOpenUnderItsTab)
{
  divert("gossip", "g\n");
  vorn_channel_display* display = channel("(all)")->display;
  vorn_channel_tab* tab = channel("(all)")->tab;
  // tx is the tab's left edge measured in the display's own coordinates, so tx + tb / 2 is the
  // column under the tab's middle.
  const int tx = tab->GetPosition().x - display->GetPosition().x;
  const int tb = tab->GetSize().GetWidth();
  vorn_bitmap picture = drawn_picture(*display);
  // Under the tab the frame's top two rows stay black, drawn open; past the tab's right edge row 0
  // is the white frame line and row 1 gray.
  EXPECT_EQ(rgb_at(picture, 0, 0), vorn_color_white);
  EXPECT_EQ(rgb_at(picture, tx + tb / 2, 0), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, tx + tb / 2, 1), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 0), vorn_color_white);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 1), rgb(128, 128, 128));
  // Pausing the follow redraws the frame's top line red beside the tab.
  display->pause_follow();
  picture = drawn_picture(*display);
  EXPECT_EQ(rgb_at(picture, tx + tb + 5, 0), vorn_color_red);
}

TEST_F(ChannelWindow, LitTabDrawsItsLabelInRed)
{
  divert("gossip", "g\n");
  vorn_channel_tab* tab = channel("gossip")->tab;
  ASSERT_EQ(tab->state, VORN_BUTTON_ON);
  const vorn_bitmap picture = drawn_picture(*tab);
  // Counts strongly red pixels (red above 200, green and blue below 60) to find the lit label
  // without knowing where its glyphs fall.
  int red = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const vorn_rgb c = rgb_at(picture, x, y);
      red += c.red > 200 && c.green < 60 && c.blue < 60;
    }
  EXPECT_GT(red, 0);
  // The corner is black and (2, 1) is gray, so the tab's frame lines keep their colours while the
  // tab is lit.
  EXPECT_EQ(rgb_at(picture, 0, 0), vorn_color_black);
  EXPECT_EQ(rgb_at(picture, 2, 1), rgb(128, 128, 128));
}

}  // namespace
