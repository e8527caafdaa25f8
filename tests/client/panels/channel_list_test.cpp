// The channel list as plain data: name order with "(all)" first, the two
// pages with a selection each, long names found again, the bound on the
// number of channels, and where diverted text is written.
#include "channel_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names_on_page(const channel_list& list, int page)
{
  std::vector<std::string> out;
  for (int i = 0; i < list.size(); ++i)
    if (list.at(i)->page == page)
      out.push_back(list.at(i)->name);
  return out;
}

TEST(ChannelList, KeepsByteOrderWithAllFirstAndSelectsTheFirstAdded)
{
  channel_list list;
  channel_entry* gossip = list.add("gossip");
  list.add("(all)");
  list.add("auction");
  list.add("Zed");
  list.add("\xe9t\xe9");  // bytes above 127 sort after ASCII
  EXPECT_EQ(names_on_page(list, 0), (std::vector<std::string>{"(all)", "Zed", "auction", "gossip", "\xe9t\xe9"}));
  EXPECT_EQ(list.selected, gossip);
  EXPECT_EQ(list.find("auction"), list.at(2));
  EXPECT_EQ(list.find("Auction"), nullptr);
  EXPECT_EQ(list.find(nullptr), nullptr);
  EXPECT_EQ(list.add(nullptr), nullptr);
}

TEST(ChannelList, LongNamesAreCutOnceAndFoundAgain)
{
  channel_list list;
  const std::string long_name(60, 'x');
  channel_entry* entry = list.add(long_name.c_str());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->name), std::string(39, 'x'));
  // The same long name, and any name agreeing in its first 39 bytes, is the
  // same channel: repeating the tag makes no new tab.
  EXPECT_EQ(list.find(long_name.c_str()), entry);
  EXPECT_EQ(list.find((std::string(39, 'x') + "yz").c_str()), entry);
  EXPECT_EQ(list.size(), 1);
}

TEST(ChannelList, HoldsABoundedNumberOfChannels)
{
  channel_list list;
  for (int i = 0; i < CHANNEL_LIMIT; ++i)
    ASSERT_NE(list.add(("c" + std::to_string(i)).c_str()), nullptr) << i;
  EXPECT_EQ(list.add("one too many"), nullptr);
  EXPECT_EQ(list.size(), CHANNEL_LIMIT);
}

TEST(ChannelList, PagesKeepTheirOwnSelection)
{
  channel_list list;
  channel_entry* all = list.add("(all)");
  channel_entry* auction = list.add("auction");
  channel_entry* gossip = list.add("gossip");
  channel_list::flip_page(auction);
  list.keep_selection_on_page();
  EXPECT_EQ(list.selected, all);
  EXPECT_EQ(names_on_page(list, 0), (std::vector<std::string>{"(all)", "gossip"}));

  list.toggle_page();  // to page 1: nothing was selected there, so its first
  EXPECT_EQ(list.page, 1);
  EXPECT_EQ(list.selected, auction);
  EXPECT_EQ(list.other_selected, all);
  list.toggle_page();  // back: page 0 gets its own selection again
  EXPECT_EQ(list.selected, all);

  // A selected channel moved away: the page's first channel takes over.
  list.selected = gossip;
  channel_list::flip_page(gossip);
  list.keep_selection_on_page();
  EXPECT_EQ(list.selected, all);
  // Channels made while page 1 is shown stand on page 1.
  list.toggle_page();
  EXPECT_EQ(list.add("newbie")->page, 1);
}

TEST(ChannelList, DivertedTextGoesToItsChannelAndToAllOnce)
{
  channel_list list;
  channel_entry* first = nullptr;
  channel_entry* second = nullptr;
  list.divert = list.add("gossip");
  list.divert_targets(&first, &second);
  EXPECT_EQ(first, nullptr) << "no \"(all)\" yet: nowhere";
  list.all = list.add("(all)");
  list.divert_targets(&first, &second);
  EXPECT_EQ(first, list.divert);
  EXPECT_EQ(second, list.all);
  list.divert = list.all;
  list.divert_targets(&first, &second);
  EXPECT_EQ(first, list.all);
  EXPECT_EQ(second, nullptr);
  list.clear();
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.divert, nullptr);
  EXPECT_EQ(list.selected, nullptr);
}

}  // namespace
