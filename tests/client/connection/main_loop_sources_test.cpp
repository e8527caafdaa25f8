// The probe that finds finished sources left in the toolkit's event loop
// sees one left behind at each priority it looks at, and stops seeing it
// once its last reference is given back.
#include "main_loop_sources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(main_loop_sources, counts_finished_sources_left_behind_until_they_are_released)
{
  const int before = lingering_main_loop_sources();
  ASSERT_GE(before, 0) << "GLib is loaded in a toolkit test program and read as it lays its sources out";
  // GLib's high, default and default idle priorities, the toolkit's layout
  // and redraw priorities between them, and GLib's low priority.
  const int priorities[] = {-100, 0, 100, 110, 120, 200, 300};
  std::vector<std::unique_ptr<finished_source_left_behind>> kept;
  for (const int priority : priorities) {
    kept.push_back(std::make_unique<finished_source_left_behind>(priority));
    EXPECT_EQ(lingering_main_loop_sources(), before + static_cast<int>(kept.size())) << priority;
  }
  kept.clear();
  EXPECT_EQ(lingering_main_loop_sources(), before);
}

}  // namespace
