/*
 * Builds the sample map text the panel tests draw, reads rendered bitmaps back as images, and
 * compares them pixel by pixel with golden PNGs. It also sets up the automap fixture. SetUp
 * creates the glyph fonts and themes and installs the recording hooks before making the 600 x 600
 * frame the panels hang from. TearDown destroys that frame, lets idle processing run, and only
 * then removes the hooks.
 */
#include "automap_fixture.h"

#include <wx/app.h>

#include <cstdlib>

#include "vorn_glyph_font.h"
#include "vorn_theme.h"

std::string sample_map_text()
{
  map_text_builder b;
  // A 5 x 5 block of rooms around the centre (11, 11).
  const int terrains[5][5] = {{3, 9, 19, 24, 25}, {1, 2, 5, 7, 8}, {10, 13, 31, 18, 22},
                              {28, 29, 30, 32, 34}, {0, 35, 4, 6, 23}};
  // Rooms sit at odd coordinates 7 to 15, two apart, keyed 1 to 25 row by row: j = 2, i = 2 lands
  // at the centre (11, 11) with terrain 31 and key 13.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      b.room(7 + 2 * i, 7 + 2 * j, terrains[j][i], 0, 1 + i + 5 * j);
  // Flags: a road across the middle row, a trail up the middle column, a
  // star, both chevrons.
  for (int i = 0; i < 5; ++i)
    b.room(7 + 2 * i, 11, terrains[2][i], 2, 30 + i);
  b.room(11, 7, 19, 4, 40);
  b.room(11, 9, 5, 4, 41);
  b.room(11, 13, 30, 4, 43);
  b.room(7, 7, 3, 1, 44);
  b.room(15, 15, 32, 8 | 16, 45);
  b.room(9, 15, 29, 8, 46);
  // Walls round the block, a gap, green and red doors.
  for (int i = 0; i < 5; ++i) {
    // The even coordinates 6 and 16 lie just outside the block's rooms, so these four lines ring
    // the block.
    b.boundary(7 + 2 * i, 6, 4);
    b.boundary(7 + 2 * i, 16, 4);
    b.boundary(6, 7 + 2 * i, 4);
    b.boundary(16, 7 + 2 * i, 4);
  }
  b.boundary(8, 9, 4);
  b.boundary(9, 8, 1);
  b.boundary(14, 9, 2);
  b.boundary(13, 14, 3);
  b.boundary(14, 13, 4);
  b.boundary(12, 15, 2);
  // One passage of each diagonal out of the block, toward rooms outside it.
  b.room(5, 5, 12, 0, 50);
  b.corner(6, 6, 0, 4);
  b.room(17, 5, 14, 0, 51);
  b.corner(16, 6, 4, 3);
  return b.text();
}

wxImage image_of(const vorn_bitmap& bitmap) { return bitmap.ConvertToImage(); }

vorn_rgb colour_at(const wxImage& image, int x, int y)
{
  return vorn_rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

void expect_matches_golden(const vorn_bitmap& bitmap, const std::string& name)
{
  const std::string path = std::string(TAVLIN_TEST_DATA_DIR) + "/" + name;
  wxImage actual = image_of(bitmap);
  // Alpha is dropped so a written golden holds only the colours that colour_at compares.
  actual.ClearAlpha();
  // With the variable set, the picture becomes the new golden and no comparison is made.
  if (std::getenv("TAVLIN_WRITE_GOLDEN")) {
    ASSERT_TRUE(actual.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return;
  }
  wxImage expected;
  ASSERT_TRUE(expected.LoadFile(path, wxBITMAP_TYPE_PNG)) << "golden image missing: " << path;
  ASSERT_EQ(expected.GetWidth(), actual.GetWidth());
  ASSERT_EQ(expected.GetHeight(), actual.GetHeight());
  // Every differing pixel is counted, but only the first one's position goes into the failure
  // message.
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < actual.GetHeight(); ++y)
    for (int x = 0; x < actual.GetWidth(); ++x)
      if (!(colour_at(actual, x, y) == colour_at(expected, x, y))) {
        if (differing++ == 0)
          first_x = x, first_y = y;
      }
  EXPECT_EQ(differing, 0) << name << ": first difference at (" << first_x << ", " << first_y << ")";
}

void automap_test::SetUp()
{
  create_glyph_fonts(8);
  build_themes();
  set_display_hooks(&hooks);
  frame = new wxFrame(nullptr, wxID_ANY, "automap", wxDefaultPosition, wxSize(600, 600));
}

void automap_test::TearDown()
{
  frame->Destroy();
  // wxWidgets deletes a destroyed top-level window during idle processing, so this frees the frame
  // before the hooks are removed.
  wxTheApp->ProcessIdle();
  set_display_hooks(nullptr);
}
