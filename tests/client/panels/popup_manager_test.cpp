// The popup windows with real frames, buttons and a menu bar: made once per
// name, opened and closed by Ctrl-digit, menu item, button and close box
// with the words the game gets, the menu's items, restoring the saved place
// and client size (also through the character's file), hostile sizes and
// titles, and a flashing button deleted on disconnect.
#include "panel_fixture.h"

#include "client_test_configuration.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "log_capture.h"
#include "popup_geometry_bounds.h"
#include "temp_dir.h"
#include "vorn_ansi_display.h"
#include "vorn_log.h"
#include "vorn_popup_button.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <memory>
#include <string>

namespace {

class PopupManager : public panel_test {
protected:
  void SetUp() override
  {
    panel_test::SetUp();
    begin_test_configuration(config_dir.path());
    menu_bar = new wxMenuBar;
    wxMenu* popups = new wxMenu;
    popups->Append(POPUP_MENU_NOT_CONNECTED_ID, "Not Connected");
    menu_bar->Append(new wxMenu, "&File");
    menu_bar->Append(popups, "&Popups");
    frame->SetMenuBar(menu_bar);
    manager = std::make_unique<vorn_popup_manager>(frame, menu_bar, 1280, 1024);
    manager->set_rect(0, 500, 400, 46);
  }
  void TearDown() override
  {
    manager.reset();
    wxTheApp->ProcessIdle();
    end_test_configuration();
    panel_test::TearDown();
  }
  wxMenu* popup_menu() { return menu_bar->GetMenu(static_cast<size_t>(menu_bar->FindMenu("Popups"))); }
  std::vector<std::string> menu_labels()
  {
    std::vector<std::string> out;
    for (wxMenuItem* item : popup_menu()->GetMenuItems())
      out.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
    return out;
  }
  wxSize size_in_chars(vorn_popup_window* w, int columns, int rows)
  {
    int cw = 0, lh = 0;
    w->display->text_control().get_char_size(&cw, &lh);
    return wxSize(columns * cw, rows * lh + lh / 2);
  }

  temp_dir config_dir;
  wxMenuBar* menu_bar = nullptr;
  std::unique_ptr<vorn_popup_manager> manager;
};

TEST_F(PopupManager, AWindowIsMadeOncePerNameWithItsButtonAndMenuItem)
{
  manager->create_window("who\nWho is on\n40 10\n\n");
  manager->create_window("who\nAnother title\n5 5\nother\nmenuonly\n");
  ASSERT_EQ(manager->normal_buttons().size(), 1u);
  EXPECT_TRUE(manager->menu_only_buttons().empty());
  vorn_popup_window* w = manager->find_window("who");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(w->GetTitle(), "Who is on");
  EXPECT_EQ(std::string(w->command()), "");
  EXPECT_EQ(w->GetClientSize(), size_in_chars(w, 40, 10));
  EXPECT_EQ(manager->find_display("who"), w->display);
  EXPECT_EQ(manager->find_display("nobody"), nullptr);
  EXPECT_EQ(menu_labels(), (std::vector<std::string>{"who", "-", "&Reset Window Positions"}));
  EXPECT_NE(popup_menu()->FindItem(POPUP_MENU_FIRST_ID), nullptr);
  EXPECT_EQ(popup_menu()->FindItem(POPUP_MENU_NOT_CONNECTED_ID), nullptr);
  vorn_popup_button* button = manager->normal_buttons()[0];
  EXPECT_TRUE(button->IsShown());
  EXPECT_EQ(button->GetPosition(), wxPoint(4, 504));
  EXPECT_EQ(button->GetSize(), wxSize(39, 39));
  // Incomplete tags make nothing.
  manager->create_window("half\nTitle\n");
  EXPECT_EQ(manager->find_window("half"), nullptr);
}

TEST_F(PopupManager, OpeningTellsTheGameAndSendsTheCommandClosingTellsItToo)
{
  manager->create_window("who\nWho\n40 10\n//quit\n");
  vorn_popup_window* w = manager->find_window("who");
  vorn_popup_button* button = manager->normal_buttons()[0];
  manager->toggle_nth(1);
  EXPECT_TRUE(w->IsShown());
  EXPECT_EQ(button->state, VORN_BUTTON_ON);
  EXPECT_TRUE(popup_menu()->IsChecked(POPUP_MENU_FIRST_ID));
  ASSERT_EQ(sent_texts(), (std::vector<std::string>{"tvlwindow open who", "//quit"}));
  // The server chose both lines: neither may run a control command.
  for (const sent_line& line : hooks.lines) {
    EXPECT_EQ(line.origin, COMMAND_FROM_SERVER) << line.text;
    EXPECT_EQ(line.echo, 0) << line.text;
  }
  ASSERT_FALSE(hooks.focus_from.empty());
  EXPECT_EQ(hooks.focus_from.back(), button);

  manager->menu_item_chosen(POPUP_MENU_FIRST_ID);
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(button->state, VORN_BUTTON_NORMAL);
  EXPECT_FALSE(popup_menu()->IsChecked(POPUP_MENU_FIRST_ID));
  EXPECT_EQ(sent_texts().back(), "tvlwindow close who");

  // The button's press, then the close box, which only hides the frame.
  mouse(button, wxEVT_LEFT_DOWN);
  deliver_posted();
  EXPECT_TRUE(w->IsShown());
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, w->GetId());
  close.SetEventObject(w);
  close.SetCanVeto(true);
  w->GetEventHandler()->ProcessEvent(close);
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(manager->find_window("who"), w);
  EXPECT_EQ(sent_texts().back(), "tvlwindow close who");
  EXPECT_FALSE(popup_menu()->IsChecked(POPUP_MENU_FIRST_ID));
}

TEST_F(PopupManager, CtrlDigitsCountNormalWindowsNewestFirstThenMenuOnlyOnes)
{
  manager->create_window("old\nOld\n10 2\n\n");
  manager->create_window("hidden\nHidden\n10 2\n\nnowrap menuonly\n");
  manager->create_window("new\nNew\n10 2\n\n");
  EXPECT_FALSE(manager->menu_only_buttons()[0]->IsShown());
  EXPECT_EQ(manager->find_display("hidden")->text_control().wrap, 0);
  struct key_case {
    int n;
    const char* opened;  // null: nothing
  };
  for (const key_case& c : {key_case{1, "new"}, key_case{2, "old"}, key_case{3, "hidden"}, key_case{4, nullptr},
                            key_case{0, nullptr}, key_case{-1, nullptr}}) {
    hooks.lines.clear();
    manager->toggle_nth(c.n);
    if (!c.opened) {
      EXPECT_TRUE(hooks.lines.empty()) << c.n;
      continue;
    }
    ASSERT_FALSE(hooks.lines.empty()) << c.n;
    EXPECT_EQ(hooks.lines[0].text, std::string("tvlwindow open ") + c.opened);
    EXPECT_TRUE(manager->find_window(c.opened)->IsShown());
  }
  // Newest first in the menu, each item found by its own id.
  EXPECT_EQ(menu_labels(), (std::vector<std::string>{"new", "hidden", "old", "-", "&Reset Window Positions"}));
  manager->menu_item_chosen(POPUP_MENU_FIRST_ID + 1);
  EXPECT_FALSE(manager->find_window("hidden")->IsShown());
  EXPECT_TRUE(manager->find_window("old")->IsShown());
}

TEST_F(PopupManager, MenuLabelsShowAmpersandsAndStopAtSixteenItems)
{
  manager->create_window("R&D\nResearch\n10 2\n\n");
  EXPECT_EQ(popup_menu()->FindItem(POPUP_MENU_FIRST_ID)->GetItemLabelText(), "R&D");
  for (int i = 0; i < 20; ++i)
    manager->create_window(("w" + std::to_string(i) + "\nT\n10 2\n\n").c_str());
  EXPECT_EQ(manager->menu().count(), POPUP_MENU_ITEM_LIMIT);
  EXPECT_EQ(manager->normal_buttons().size(), 21u);
  EXPECT_EQ(popup_menu()->FindItem(POPUP_MENU_FIRST_ID + POPUP_MENU_ITEM_LIMIT), nullptr);
  EXPECT_EQ(manager->menu().button_of(POPUP_MENU_FIRST_ID + POPUP_MENU_ITEM_LIMIT), nullptr);
  // Item 95 is the second window made since the menu was reset.
  manager->menu_item_chosen(POPUP_MENU_FIRST_ID + 1);
  EXPECT_TRUE(manager->find_window("w0")->IsShown());
}

TEST_F(PopupManager, LongNamesAreFoundAgainAndTheNumberOfWindowsIsBounded)
{
  const std::string long_name(300, 'q');
  for (int i = 0; i < 3; ++i)
    manager->create_window((long_name + "\nT\n10 2\n\n").c_str());
  EXPECT_EQ(manager->normal_buttons().size(), 1u);
  EXPECT_NE(manager->find_window(long_name.c_str()), nullptr);
  for (int i = 0; i < POPUP_WINDOW_LIMIT + 10; ++i)
    manager->create_window(("n" + std::to_string(i) + "\nT\n1 1\n\n").c_str());
  EXPECT_EQ(manager->normal_buttons().size(), static_cast<size_t>(POPUP_WINDOW_LIMIT));
  // The refusal names the window as the log quotes a server's text.
  log_capture log;
  manager->create_window("\x1b[2J\nT\n1 1\n\n");
  EXPECT_TRUE(log.contains("too many windows, '\\x1b[2J' not made.\n")) << log.text();
  EXPECT_FALSE(log.contains("\x1b")) << log.text();
}

TEST_F(PopupManager, HostileTitlesAndSizesGiveValidBoundedWindows)
{
  manager->create_window("a\n\xff\xfe\x01title\n99999999 99999999\n\n");
  vorn_popup_window* a = manager->find_window("a");
  EXPECT_EQ(a->GetTitle().length(), 8u);
  EXPECT_EQ(a->GetTitle()[0], wxUniChar(0xff));
  // No bigger than the screen the manager was given (1280 x 1024).
  EXPECT_LE(a->GetClientSize().GetWidth(), 1280);
  EXPECT_LE(a->GetClientSize().GetHeight(), 1024);
  manager->create_window("b\n\n0 0\n\n");
  vorn_popup_window* b = manager->find_window("b");
  EXPECT_FALSE(b->GetTitle().empty());
  EXPECT_EQ(b->GetClientSize(), size_in_chars(b, 1, 1));

  popup_window_geometry g;
  g.set_name("c");
  g.x = -2000000000;
  g.y = 2000000000;
  g.width = 2147483647;
  g.height = -5;
  DConfig::SetPopupWindowGeometry(g);
  manager->create_window("c\nC\n10 2\n\n");
  vorn_popup_window* c = manager->find_window("c");
  EXPECT_LE(c->GetClientSize().GetWidth(), 1280);
  EXPECT_GE(c->GetClientSize().GetHeight(), 1);
  // Opened, the window comes back on the screen on both axes.
  manager->toggle_nth(1);
  EXPECT_EQ(c->GetPosition(), wxPoint(48, 48));
}

TEST_F(PopupManager, SavedPlaceAndClientSizeComeBackAndResetForgetsThem)
{
  popup_window_geometry g;
  g.set_name("who");
  g.x = 300;
  g.y = 200;
  g.width = 300;
  g.height = 200;
  DConfig::SetPopupWindowGeometry(g);
  manager->create_window("who\nWho\n40 10\n\n");
  vorn_popup_window* w = manager->find_window("who");
  EXPECT_EQ(w->GetClientSize(), wxSize(300, 200));
  EXPECT_EQ(w->GetPosition(), wxPoint(300, 200));

  w->SetClientSize(250, 150);
  manager->clear();
  EXPECT_TRUE(manager->normal_buttons().empty());
  EXPECT_EQ(menu_labels(), (std::vector<std::string>{"Not Connected"}));
  manager->create_window("who\nWho\n40 10\n\n");
  w = manager->find_window("who");
  EXPECT_EQ(w->GetClientSize(), wxSize(250, 150));

  manager->menu_item_chosen(POPUP_MENU_RESET_ID);
  EXPECT_EQ(w->GetPosition(), wxPoint(48, 48));
  EXPECT_EQ(w->GetClientSize(), size_in_chars(w, 40, 10));
  popup_window_geometry saved;
  DConfig::GetPopupWindowGeometry(&saved, "who");
  EXPECT_EQ(saved.x, 0);
  EXPECT_EQ(saved.y, 0);
  EXPECT_EQ(saved.width, 0);
  EXPECT_EQ(saved.height, 0);
}

TEST_F(PopupManager, PlacesSurviveTheCharactersFile)
{
  DConfig::select_for_player("Arlen");
  manager->create_window("who\nWho\n40 10\n\n");
  manager->find_window("who")->SetClientSize(321, 123);
  manager->clear();
  ASSERT_EQ(1, DConfig::current()->save_char_config_file());
  // As a restart does: nothing in memory, the record read back from its file.
  DConfig::reset_all_for_tests();
  DConfig::setup_default_config("");
  DConfig::select_for_player("Arlen");
  manager->create_window("who\nWho\n40 10\n\n");
  EXPECT_EQ(manager->find_window("who")->GetClientSize(), wxSize(321, 123));
}

// A button flashing when the connection closes must not be stepped after it
// is freed: the freed button and, once the toolkit has deleted it, the
// popup's display leave the animation list.
TEST_F(PopupManager, FlashThenClearThenTickTouchesNothingFreed)
{
  const std::vector<const vorn_embedded_window*> before = vorn_embedded_window::animation_list();
  manager->create_window("who\nWho\n40 10\n\n");
  manager->flash_buttons();
  ASSERT_TRUE(manager->normal_buttons()[0]->on_animation_list());
  const vorn_embedded_window* display = manager->find_display("who");
  manager->find_display("who")->start_flash();
  manager->clear();
  std::vector<const vorn_embedded_window*> left = before;
  left.insert(left.begin(), display);  // not deleted before the toolkit's idle time
  const std::vector<const vorn_embedded_window*> now = vorn_embedded_window::animation_list();
  ASSERT_TRUE(now == before || now == left);
  vorn_embedded_window::animate_all(20);
  wxTheApp->ProcessIdle();
  ASSERT_EQ(before, vorn_embedded_window::animation_list());
  vorn_embedded_window::animate_all(20);
  EXPECT_EQ(manager->find_window("who"), nullptr);
}

// close() is the close box without its event: through the button, which
// tells the game, when there is one; a window without a button only hides,
// with a log line, and tells nobody.
TEST_F(PopupManager, CloseWithoutTheBoxActsAsTheBoxDoes)
{
  manager->create_window("who\nWho\n40 10\nlook\n");
  vorn_popup_window* w = manager->find_window("who");
  vorn_popup_button* button = manager->normal_buttons()[0];
  manager->toggle_nth(1);
  ASSERT_TRUE(w->IsShown());
  w->close();
  EXPECT_FALSE(w->IsShown());
  EXPECT_EQ(manager->find_window("who"), w) << "the frame stays";
  EXPECT_EQ(button->state, VORN_BUTTON_NORMAL);
  EXPECT_FALSE(popup_menu()->IsChecked(POPUP_MENU_FIRST_ID));
  EXPECT_EQ(sent_texts().back(), "tvlwindow close who");

  const debug_level_guard debug_level(2);
  debug_log_capture log;
  auto* lone = new vorn_popup_window(frame, wxID_ANY, "Lone");
  lone->Show();
  const size_t sent = sent_texts().size();
  lone->close();
  EXPECT_FALSE(lone->IsShown());
  EXPECT_EQ(log.text(), "Error in vorn_popup_window::close_handler(), no controller?\n");
  EXPECT_EQ(sent_texts().size(), sent);
  lone->Destroy();
}

}  // namespace
