// What the map draws: the map picture against committed golden images at
// three cell sizes, the diagonal mapping shown per diagonal, and targeted
// pixels (room fill, wall, doors, the player's diamond, the compass).

#include <gtest/gtest.h>

#include "automap_fixture.h"
#include "automap_compass.h"
#include "vorn_automap_renderer.h"

namespace {

const vorn_rgb white = {255, 255, 255};
const vorn_rgb green_door = {0, 128, 0};
const vorn_rgb red_door = {192, 0, 0};
const vorn_rgb dark_brown = {92, 51, 23};

class automap_picture_test : public automap_test {
protected:
  vorn_automap_renderer* make_renderer(int cell_size)
  {
    hooks.automap_size = cell_size;
    renderer = new vorn_automap_renderer(frame, wxID_ANY, "renderer");
    return renderer;
  }
  // The visible square as the panel paints it.
  wxImage view()
  {
    vorn_bitmap bitmap(renderer->view_size(), renderer->view_size());
    renderer->repaint_internal(bitmap);
    return image_of(bitmap);
  }
  // Share of the room's inner square (inside its speckle margin) in colour.
  double room_share(const wxImage& picture, int x, int y, int c, const vorn_rgb& colour)
  {
    const int b = c / 2;
    int hits = 0, all = 0;
    for (int py = y * c - b + 3; py <= y * c - b + 2 * c - 3; ++py)
      for (int px = x * c - b + 3; px <= x * c - b + 2 * c - 3; ++px, ++all)
        hits += colour_at(picture, px, py) == colour;
    return double(hits) / all;
  }
  vorn_automap_renderer* renderer = nullptr;
};

}  // namespace

TEST_F(automap_picture_test, sample_map_matches_the_golden_images_at_three_sizes)
{
  for (int c : {5, 9, 13}) {
    make_renderer(c);
    renderer->display_socket_data(sample_map_text().c_str());
    ASSERT_EQ(renderer->picture().GetWidth(), 23 * c + 1);
    expect_matches_golden(renderer->picture(), "automap_sample_c" + std::to_string(c) + ".png");
    renderer->Destroy();
  }
}

TEST_F(automap_picture_test, view_with_the_player_diamond_matches_its_golden_image)
{
  make_renderer(9);
  renderer->display_socket_data(sample_map_text().c_str());
  vorn_bitmap bitmap(renderer->view_size(), renderer->view_size());
  renderer->repaint_internal(bitmap);
  expect_matches_golden(bitmap, "automap_view_c9.png");
}

// The first corner code is the north-west to south-east diagonal, the
// second the north-east to south-west one, for the passage and the road
// alike. Four road rooms meet at one corner, walled off from each other
// straight across; only the diagonal whose code is set gets a road. One
// image per diagonal.
TEST_F(automap_picture_test, each_corner_code_draws_its_own_diagonal_passage_and_road)
{
  struct row {
    const char* golden;
    int first, second;
    bool nw_se_road;
  };
  const row rows[] = {
      {"automap_diagonal_nw_se.png", 0, 4, true},
      {"automap_diagonal_ne_sw.png", 4, 0, false},
  };
  const int c = 9, b = 4;
  for (const row& r : rows) {
    make_renderer(c);
    map_text_builder m;
    m.room(9, 9, 5, 2, 11);
    m.room(11, 11, 8, 2, 12);
    m.room(11, 9, 5, 2, 13);
    m.room(9, 11, 8, 2, 14);
    m.boundary(10, 9, 4);
    m.boundary(10, 11, 4);
    m.boundary(9, 10, 4);
    m.boundary(11, 10, 4);
    m.corner(10, 10, r.first, r.second);
    renderer->display_socket_data(m.text().c_str());
    expect_matches_golden(renderer->picture(), r.golden);
    const wxImage picture = image_of(renderer->picture());
    const int X = 10 * c + b, Y = 10 * c + b;
    // Each road ends with a dark brown pixel at the middle of its far room.
    const bool nw_se_end = colour_at(picture, X + 1 - c, Y + 1 - c) == dark_brown;
    const bool ne_sw_end = colour_at(picture, X + 1 + c, Y + 1 - c) == dark_brown;
    EXPECT_EQ(nw_se_end, r.nw_se_road) << r.golden;
    EXPECT_EQ(ne_sw_end, !r.nw_se_road) << r.golden;
    renderer->Destroy();
  }
}

TEST_F(automap_picture_test, targeted_pixels_of_rooms_walls_and_doors)
{
  const int c = 9, b = 4;
  make_renderer(c);
  renderer->display_socket_data(sample_map_text().c_str());
  const wxImage p = image_of(renderer->picture());
  // Room (7, 13) is terrain 28 with no flags: mostly its fill, the rest its
  // speckles' shade and highlight.
  EXPECT_GT(room_share(p, 7, 13, c, vorn_rgb{144, 112, 64}), 0.8);
  EXPECT_GT(room_share(p, 7, 13, c, vorn_rgb{122, 95, 54}), 0.0);
  // Grey for an unknown terrain code (0).
  EXPECT_GT(room_share(p, 7, 15, c, vorn_rgb{64, 64, 64}), 0.8);
  // The wall at vertical link (6, 9): three white columns, c + 2 tall in the
  // middle.
  for (int dx = 0; dx < 3; ++dx)
    for (int y = 9 * c + 1; y <= 10 * c; ++y)
      EXPECT_EQ(colour_at(p, 6 * c + b + dx, y), white) << dx << "," << y;
  // Green door across vertical link (14, 9), red across horizontal link (13, 14).
  for (int y = 9 * c + 1; y <= 10 * c; ++y)
    EXPECT_EQ(colour_at(p, 14 * c + b + 1, y), green_door) << y;
  for (int x = 13 * c + 1; x <= 14 * c; ++x)
    EXPECT_EQ(colour_at(p, x, 14 * c + b + 1), red_door) << x;
  // Outside the rooms the picture stays black.
  EXPECT_EQ(colour_at(p, 0, 0), (vorn_rgb{0, 0, 0}));
  EXPECT_EQ(colour_at(p, 23 * c, 23 * c), (vorn_rgb{0, 0, 0}));
}

TEST_F(automap_picture_test, speckle_count_follows_the_cell_size)
{
  // One room of black terrain with a white highlight...: terrain 31 is white
  // with a white highlight and a light grey shade, so its shade speckles can
  // be counted: (2c - 3)^2 / 32 of them, fewer only where two coincide.
  struct row {
    int c, most;
  };
  for (const row& r : {row{5, 1}, row{9, 7}, row{13, 16}}) {
    make_renderer(r.c);
    map_text_builder m;
    m.room(11, 11, 31, 0, 9);
    renderer->display_socket_data(m.text().c_str());
    const wxImage p = image_of(renderer->picture());
    int shade = 0;
    for (int y = 0; y < p.GetHeight(); ++y)
      for (int x = 0; x < p.GetWidth(); ++x)
        shade += colour_at(p, x, y) == vorn_rgb{216, 216, 216};
    EXPECT_GE(shade, 1) << r.c;
    EXPECT_LE(shade, r.most) << r.c;
    renderer->Destroy();
  }
}

TEST_F(automap_picture_test, the_diamond_stands_out_on_light_and_dark_rooms)
{
  struct row {
    int terrain;
    vorn_rgb diamond;
  };
  const row rows[] = {
      {31, {0, 0, 0}},         // white room: black diamond
      {6, {255, 255, 255}},    // dark green: white
      {19, {255, 0, 0}},       // cyan: red
      {9, {0, 0, 255}},        // yellow: blue
      {-1, {255, 255, 255}},   // no room in the centre: white
  };
  for (const row& r : rows) {
    make_renderer(9);
    map_text_builder m;
    if (r.terrain >= 0)
      m.room(11, 11, r.terrain, 0, 3);
    renderer->display_socket_data(m.text().c_str());
    const wxImage v = view();
    const int a = renderer->view_size() / 2, b = 4;
    EXPECT_EQ(colour_at(v, a, a - b), r.diamond) << r.terrain;
    EXPECT_EQ(colour_at(v, a + b, a), r.diamond) << r.terrain;
    EXPECT_EQ(colour_at(v, a, a + b - 1), r.diamond) << r.terrain;
    renderer->Destroy();
  }
}

TEST_F(automap_picture_test, nothing_but_black_while_not_playing_and_a_square_during_a_transition)
{
  make_renderer(9);
  hooks.state = 0;
  renderer->display_socket_data(sample_map_text().c_str());
  const wxImage black = view();
  for (int y = 0; y < black.GetHeight(); y += 7)
    for (int x = 0; x < black.GetWidth(); x += 7)
      ASSERT_EQ(colour_at(black, x, y), (vorn_rgb{0, 0, 0}));

  hooks.state = 2;
  map_text_builder m;
  m.room(11, 11, 5, 0, 3);
  m.mode = 'A';
  renderer->display_socket_data(m.text().c_str());
  ASSERT_EQ(renderer->motion().transition, 1);
  const wxImage square = view();
  const int a = renderer->view_size() / 2;
  // Outline 9 pixels out from the centre, three thick, and no map inside.
  EXPECT_EQ(colour_at(square, a - 9, a), white);
  EXPECT_EQ(colour_at(square, a - 7, a), white);
  EXPECT_EQ(colour_at(square, a - 6, a), (vorn_rgb{0, 0, 0}));
  EXPECT_EQ(colour_at(square, a, a), (vorn_rgb{0, 0, 0})) << "no diamond during the transition";
}

TEST_F(automap_picture_test, compass_arrows_show_exits_and_hover)
{
  make_renderer(9);
  renderer->display_socket_data("A");
  renderer->motion().stop();
  renderer->hover = 1;
  const int v = renderer->view_size(), a = v / 2, r = v * 41 / 100;
  // Inside the north arrow's head, clear of its label.
  auto north_fill = [&] { return colour_at(view(), a + 8, a - r - 2); };
  struct row {
    int mask, hovered;
    vorn_rgb fill;
  };
  const row rows[] = {
      {0, 0, {32, 32, 32}},
      {1, 0, {32, 64, 32}},
      {1, COMPASS_NORTH, {64, 160, 64}},
      {0, COMPASS_NORTH, {64, 32, 32}},
      {1023, COMPASS_SOUTH, {32, 64, 32}},
  };
  for (const row& c : rows) {
    renderer->set_exits(c.mask);
    renderer->hovered_direction = c.hovered;
    EXPECT_EQ(north_fill(), c.fill) << c.mask << " " << c.hovered;
  }
  renderer->hover = 0;
  EXPECT_EQ(north_fill(), (vorn_rgb{0, 0, 0}));
}
