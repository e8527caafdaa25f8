// The hint buttons' column: which buttons stand where.
#include "hint_column.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Button numbers are 1-based, so number n sets slot n - 1.
std::array<bool, HINT_BUTTONS> enabled_numbers(std::initializer_list<int> numbers)
{
  std::array<bool, HINT_BUTTONS> enabled{};
  for (int n : numbers)
    enabled[n - 1] = true;
  return enabled;
}

}  // namespace

// The first placed button sits 16 below top, and the next in an unbroken run is 33 lower. After
// any gap it is 49 lower instead. With {1, 3, 5, 7} from top 0 that gives 16, 65, 114 and 163, and
// {1, 12} gives 16 and 65, however many buttons are skipped.
TEST(HintColumn, EnabledButtonsStackAndEveryRunStartsLower)
{
  struct column_case {
    std::array<bool, HINT_BUTTONS> enabled;
    int top;
    std::array<int, HINT_BUTTONS> ys;
  };
  // -1 is the y given to a button that is not placed.
  const int _ = -1;
  const std::vector<column_case> cases = {
      {enabled_numbers({}), 0, {_, _, _, _, _, _, _, _, _, _, _, _}},
      // The disconnected column: "Connect" and "Quit".
      {enabled_numbers({1, 12}), 0, {16, _, _, _, _, _, _, _, _, _, _, 65}},
      {enabled_numbers({1, 2, 3}), 0, {16, 49, 82, _, _, _, _, _, _, _, _, _}},
      {enabled_numbers({1, 2, 3}), 134, {150, 183, 216, _, _, _, _, _, _, _, _, _}},
      {enabled_numbers({2, 3, 5}), 0, {_, 16, 49, _, 98, _, _, _, _, _, _, _}},
      {enabled_numbers({4}), 10, {_, _, _, 26, _, _, _, _, _, _, _, _}},
      {enabled_numbers({1, 3, 5, 7}), 0, {16, _, 65, _, 114, _, 163, _, _, _, _, _}},
      {enabled_numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0,
       {16, 49, 82, 115, 148, 181, 214, 247, 280, 313, 346, 379}},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(arrange_hint_column(cases[i].enabled, cases[i].top), cases[i].ys) << "case " << i;
}
