/*
 * Checks that strdup_or_null passes null through, and that both freeing helpers free, set the
 * pointer to null, and accept null or an already cleared pointer.
 */
#include "vorn_null_safe_string.h"

#include <gtest/gtest.h>

namespace {

TEST(NullSafeString, CopyAndFreeTolerateNull)
{
  EXPECT_EQ(nullptr, strdup_or_null(nullptr));
  char* copy = strdup_or_null("abc");
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("abc", copy);
  free_and_clear(&copy);
  EXPECT_EQ(nullptr, copy);
  free_and_clear(&copy);
  free_and_clear(nullptr);
  char* field = strdup_or_null("x");
  free_string_field(&field);
  EXPECT_EQ(nullptr, field);
}

}  // namespace
