#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/rawbmp.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builtin_image_bytes.h"
#include "vorn_builtin_images.h"

namespace {

struct picture_row {
  const char* file;
  vorn_bitmap** slot;
  int width, height;
  // Which channel dominates the opaque pixels (0 red, 1 green, 2 blue, -1 grey).
  int main_channel;
};

struct pixel_summary {
  int transparent = 0, opaque = 0;
  long sums[3] = {0, 0, 0};
};

pixel_summary summarise(vorn_bitmap& bitmap)
{
  pixel_summary s;
  wxAlphaPixelData data(bitmap);
  EXPECT_TRUE(data);
  if (!data)
    return s;
  wxAlphaPixelData::Iterator p(data);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    p.MoveTo(data, 0, y);
    for (int x = 0; x < bitmap.GetWidth(); ++x, ++p) {
      if (p.Alpha() == 0)
        ++s.transparent;
      if (p.Alpha() == 255) {
        ++s.opaque;
        s.sums[0] += p.Red();
        s.sums[1] += p.Green();
        s.sums[2] += p.Blue();
      }
    }
  }
  return s;
}

// Every pixel with its alpha, row by row.
std::vector<int> rgba_of(vorn_bitmap& bitmap)
{
  std::vector<int> out;
  wxAlphaPixelData data(bitmap);
  if (!data)
    return out;
  wxAlphaPixelData::Iterator p(data);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    p.MoveTo(data, 0, y);
    for (int x = 0; x < bitmap.GetWidth(); ++x, ++p) {
      // Fully transparent pixels carry no colour worth comparing.
      const bool seen = p.Alpha() != 0;
      out.insert(out.end(), {seen ? p.Red() : 0, seen ? p.Green() : 0, seen ? p.Blue() : 0, p.Alpha()});
    }
  }
  return out;
}

std::string repository_path(const std::string& relative)
{
  // The data directory is tests/client/app/data of the repository; its path
  // is absolute, where this file's own name may be relative to the build.
  return std::string(TAVLIN_TEST_DATA_DIR) + "/../../../../" + relative;
}

std::string repository_file(const std::string& relative)
{
  std::ifstream in(repository_path(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(BuiltinImages, DecodeWithTheirSizesAndKeepTheirAlpha)
{
  load_embedded_images();
  const picture_row rows[] = {
      {"logo", &logo_bitmap, 172, 43, -1},
      {"scroll_lock", &scroll_lock_bitmap, 21, 21, -1},
      {"status_no_weapon", &status_icon_bitmaps[0], 17, 17, 0},
      {"status_asleep", &status_icon_bitmaps[1], 17, 17, 2},
      {"status_burning_hands", &status_icon_bitmaps[2], 17, 17, 0},
      {"status_shocking_grasp", &status_icon_bitmaps[3], 17, 17, 2},
      {"status_sickening_touch", &status_icon_bitmaps[4], 17, 17, 1},
  };
  for (const picture_row& row : rows) {
    SCOPED_TRACE(row.file);
    ASSERT_NE(nullptr, *row.slot);
    vorn_bitmap& bitmap = **row.slot;
    EXPECT_EQ(row.width, bitmap.GetWidth());
    EXPECT_EQ(row.height, bitmap.GetHeight());
    const pixel_summary s = summarise(bitmap);
    // Drawn on transparency: both see-through and solid pixels survive decoding.
    EXPECT_GT(s.transparent, row.width * row.height / 5);
    EXPECT_GT(s.opaque, 20);
    if (row.main_channel >= 0) {
      for (int c = 0; c < 3; ++c) {
        if (c != row.main_channel) {
          EXPECT_GT(s.sums[row.main_channel], s.sums[c]) << "channel " << c;
        }
      }
    }
    // Which picture sits in which slot: exactly the committed file of that name.
    wxImage file;
    wxLogNull quiet;  // a missing file fails here, not in a later test's idle time
    ASSERT_TRUE(file.LoadFile(repository_path(std::string("client/app/images/") + row.file + ".png"),
                              wxBITMAP_TYPE_PNG));
    vorn_bitmap expected(file);
    EXPECT_TRUE(rgba_of(expected) == rgba_of(bitmap));
  }
}

TEST(BuiltinImages, LogoIsWhiteLettersWithADarkOutline)
{
  load_embedded_images();
  ASSERT_NE(nullptr, logo_bitmap);
  wxAlphaPixelData data(*logo_bitmap);
  ASSERT_TRUE(data);
  wxAlphaPixelData::Iterator p(data);
  int white = 0, dark = 0;
  for (int y = 0; y < logo_bitmap->GetHeight(); ++y) {
    p.MoveTo(data, 0, y);
    for (int x = 0; x < logo_bitmap->GetWidth(); ++x, ++p) {
      if (p.Alpha() != 255)
        continue;
      if (p.Red() == 255 && p.Green() == 255 && p.Blue() == 255)
        ++white;
      else if (p.Red() + p.Green() + p.Blue() < 150)
        ++dark;
    }
  }
  EXPECT_GT(white, 300);
  EXPECT_GT(dark, 300);
}

TEST(BuiltinImages, CompiledBytesAreTheCommittedPngFiles)
{
  for (const builtin_png& png : builtin_pngs) {
    SCOPED_TRACE(png.name);
    const std::string file = repository_file(std::string("client/app/images/") + png.name + ".png");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(png.bytes), png.size));
  }
}
