// What the map draws: the map picture against committed golden images at
// three cell sizes, the diagonal mapping shown per diagonal, and targeted
// pixels (room fill, wall, doors, the player's diamond, the compass).

#include <gtest/gtest.h>

#include "automap_fixture.h"
#include "automap_compass.h"
#include "pixel_fixture.h"
#include "vorn_automap_renderer.h"
#include "vorn_glyph_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Every terrain code drawn: each room stands alone (no neighbour two cells
// away, every corner walled off from diagonals), so its square minus the
// blend rows holds only its fill and the two speckle colours. Shade and
// highlight are the given ones, else the fill scaled to 85 % and 120 %
// (capped at 255).
TEST_F(automap_picture_test, every_terrain_code_draws_its_fill_shade_and_highlight)
{
  struct row {
    int code;
    vorn_rgb fill;
    vorn_rgb shade, highlight;  // (-1,..) when derived from the fill
  };
  const vorn_rgb derived = {-1, -1, -1};
  const row rows[] = {
      {1, {96, 96, 96}, derived, derived},       {2, {128, 90, 34}, derived, derived},
      {3, {0, 255, 0}, derived, derived},        {4, {0, 192, 0}, derived, derived},
      {5, {0, 128, 0}, derived, derived},        {6, {0, 64, 0}, derived, derived},
      {7, {64, 96, 128}, derived, derived},      {8, {96, 160, 96}, derived, derived},
      {9, {240, 240, 32}, derived, derived},     {10, {192, 192, 192}, derived, derived},
      {11, {128, 128, 128}, derived, derived},   {12, {240, 240, 64}, derived, derived},
      {13, {128, 80, 128}, derived, derived},    {14, {240, 240, 96}, derived, derived},
      {15, {64, 144, 64}, derived, derived},     {16, {240, 240, 128}, derived, derived},
      {17, {32, 192, 64}, derived, derived},     {18, {0, 0, 128}, derived, derived},
      {19, {0, 240, 240}, {0, 192, 240}, {128, 255, 255}},
      {20, {0, 32, 208}, derived, derived},      {21, {0, 0, 96}, derived, derived},
      {22, {48, 48, 48}, derived, derived},      {23, {0, 0, 0}, derived, derived},
      {24, {216, 216, 216}, {192, 255, 255}, {216, 255, 255}},
      {25, {255, 32, 0}, {224, 0, 0}, {255, 160, 0}},
      {26, {128, 96, 96}, derived, derived},     {27, {64, 64, 64}, derived, derived},
      {28, {144, 112, 64}, derived, derived},    {29, {32, 160, 96}, derived, derived},
      {30, {240, 240, 160}, derived, derived},   {31, {255, 255, 255}, derived, derived},
      {32, {0, 16, 160}, derived, derived},      {33, {128, 128, 128}, derived, derived},
      {34, {0, 96, 0}, derived, derived},
      // Codes outside the table: grey with its own shade and highlight.
      {0, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
      {35, {64, 64, 64}, {54, 54, 54}, {76, 76, 76}},
  };
  auto scaled = [](const vorn_rgb& c, int percent) {
    auto one = [percent](int v) { return std::min(255, v * percent / 100); };
    return vorn_rgb{one(c.red), one(c.green), one(c.blue)};
  };
  const int c = 13, b = 6;
  make_renderer(c);
  map_text_builder m;
  const int count = int(sizeof rows / sizeof rows[0]);
  // Rooms at x, y = 1, 5, 9, .. 21: 36 places, none next to another.
  auto place = [](int i) { return std::make_pair(1 + 4 * (i % 6), 1 + 4 * (i / 6)); };
  for (int i = 0; i < count; ++i)
    m.room(place(i).first, place(i).second, rows[i].code, 0, 100 + i);
  for (int x = 0; x <= 22; x += 2)
    for (int y = 0; y <= 22; y += 2)
      m.corner(x, y, 4, 4);
  renderer->display_socket_data(m.text().c_str());
  const wxImage p = image_of(renderer->picture());
  for (int i = 0; i < count; ++i) {
    const row& r = rows[i];
    const vorn_rgb shade = r.shade.red < 0 ? scaled(r.fill, 85) : r.shade;
    const vorn_rgb highlight = r.highlight.red < 0 ? scaled(r.fill, 120) : r.highlight;
    const int x = place(i).first, y = place(i).second;
    int fill_n = 0, shade_n = 0, highlight_n = 0, other = 0;
    for (int py = y * c - b + 2; py <= (y + 1) * c + b - 1; ++py)
      for (int px = x * c - b + 2; px <= (x + 1) * c + b - 1; ++px) {
        const vorn_rgb got = colour_at(p, px, py);
        if (got == r.fill)
          ++fill_n;
        else if (got == shade)
          ++shade_n;
        else if (got == highlight)
          ++highlight_n;
        else
          ++other;
      }
    EXPECT_EQ(other, 0) << "terrain " << r.code;
    EXPECT_GT(fill_n, 400) << "terrain " << r.code;
    if (!(shade == r.fill)) {
      EXPECT_GT(shade_n, 0) << "terrain " << r.code << " shade " << shade;
    }
    if (!(highlight == r.fill) && !(highlight == shade)) {
      EXPECT_GT(highlight_n, 0) << "terrain " << r.code << " highlight " << highlight;
    }
  }
}

// The ten arrows of the compass, each found by its colours: the exit bit
// that lights it, the hovered code that marks it, where it stands, which
// way it points and its label. Drawn alone over a black view at a size
// where the arrows are large (c = 21).
TEST_F(automap_picture_test, compass_arrows_as_a_table)
{
  const int c = 21, v = 18 * c + 3, a = v / 2, r = v * 41 / 100, r2 = r * 71 / 100;
  struct arrow {
    const char* label;
    int x, y, angle, length, hovered_code, bit;
  };
  const arrow arrows[] = {
      {"N", a, a - r, 0, v * 20 / 250, 7, 1},
      {"S", a, a + r, 180, v * 20 / 250, 3, 16},
      {"E", a + r, a, 90, v * 20 / 250, 1, 4},
      {"W", a - r, a, 270, v * 20 / 250, 5, 64},
      {"D", v * 92 / 100, v * 92 / 100, 180, v * 20 / 250, 9, 512},
      {"U", v * 92 / 100, v * 8 / 100, 0, v * 20 / 250, 10, 256},
      {"NW", a - r2, a - r2, -45, v / 10, 6, 128},
      {"NE", a + r2, a - r2, 45, v / 10, 8, 2},
      {"SW", a - r2, a + r2, -135, v / 10, 4, 32},
      {"SE", a + r2, a + r2, 135, v / 10, 2, 8},
  };
  struct look {
    const char* what;
    bool available, hovered;
    vorn_rgb outline, fill, label;
  };
  const look looks[] = {
      {"available and hovered", true, true, {255, 255, 255}, {64, 160, 64}, {255, 255, 255}},
      {"available", true, false, {255, 255, 255}, {32, 64, 32}, {255, 255, 255}},
      {"hovered, not available", false, true, {128, 128, 128}, {64, 32, 32}, {255, 255, 255}},
  };
  const vorn_rgb neither_outline = {96, 96, 96}, neither_fill = {32, 32, 32};
  const double pi = 3.1415926536;
  for (const arrow& ar : arrows) {
    const int q = ar.length / 4;
    for (const look& lk : looks) {
      vorn_bitmap bitmap(v, v);
      draw_compass(bitmap, v, lk.available ? ar.bit : 0, lk.hovered ? ar.hovered_code : 0);
      const wxImage img = image_of(bitmap);
      const std::string what = std::string(ar.label) + ", " + lk.what;
      // Its fill lies around its own centre only; every other arrow is
      // drawn in the plain look.
      int own = 0, elsewhere = 0, plain = 0;
      for (int y = 0; y < v; ++y)
        for (int x = 0; x < v; ++x) {
          const vorn_rgb got = colour_at(img, x, y);
          const bool near = std::abs(x - ar.x) <= 4 * q + 1 && std::abs(y - ar.y) <= 4 * q + 1;
          if (got == lk.fill)
            ++(near ? own : elsewhere);
          if (got == neither_fill && !near)
            ++plain;
        }
      EXPECT_GT(own, 8 * q * q) << what;
      EXPECT_EQ(elsewhere, 0) << what;
      EXPECT_GT(plain, 9 * 8 * 9) << what << ": the nine others";
      // It points along its angle: the tip is -4 times the across-vector
      // (nearest(-q sin), nearest(q cos)); fill three quarters of the way
      // out, black at 0.95 of that distance behind (the shaft ends at 3/4).
      const int tip_x = -4 * int(std::floor(-q * std::sin(ar.angle * pi / 180) + 0.5));
      const int tip_y = -4 * int(std::floor(q * std::cos(ar.angle * pi / 180) + 0.5));
      EXPECT_EQ(colour_at(img, ar.x + tip_x * 3 / 4, ar.y + tip_y * 3 / 4), lk.fill) << what << ": toward the tip";
      EXPECT_EQ(colour_at(img, ar.x - tip_x * 19 / 20, ar.y - tip_y * 19 / 20), (vorn_rgb{0, 0, 0}))
          << what << ": past the tail";
      // The whole arrow: the polygon in its outline and fill colours with the
      // black halo, and its own label centred on it by the half size of "W"
      // (one letter) or "NW" (two letters).
      int w = 0, h = 0;
      vorn_bitmap::GetTextExtent(*main_font, std::strlen(ar.label) == 1 ? "W" : "NW", &w, &h);
      vorn_bitmap expected(v, v);
      expected.Clear(vorn_rgb{0, 0, 0});
      draw_arrow(expected, ar.x, ar.y, ar.angle, ar.length, lk.outline, lk.fill);
      expected.DrawTextTransparent(*main_font, ar.label, ar.x - w / 2, ar.y - h / 2, lk.label);
      // Within 4q + 2 of its centre, clear of its neighbours.
      const int reach = 4 * q + 2;
      int differing = 0;
      for (int y = ar.y - reach; y <= ar.y + reach; ++y)
        for (int x = ar.x - reach; x <= ar.x + reach; ++x)
          if ((x - ar.x) * (x - ar.x) + (y - ar.y) * (y - ar.y) <= reach * reach)
            differing += !(rgb_at(bitmap, x, y) == rgb_at(expected, x, y));
      EXPECT_EQ(differing, 0) << what;
    }
  }
  // Neither available nor hovered: outline and label grey, fill dark.
  vorn_bitmap bitmap(v, v);
  draw_compass(bitmap, v, 0, 0);
  const wxImage img = image_of(bitmap);
  EXPECT_EQ(colour_at(img, arrows[0].x, arrows[0].y - 3 * (arrows[0].length / 4)), neither_fill);
  int grey = 0;
  for (int y = 0; y < v; ++y)
    for (int x = 0; x < v; ++x)
      grey += colour_at(img, x, y) == neither_outline;
  EXPECT_GT(grey, 10 * 4 * 7);
  int w = 0, h = 0;
  vorn_bitmap::GetTextExtent(*main_font, "W", &w, &h);
  vorn_bitmap expected(v, v);
  expected.Clear(vorn_rgb{0, 0, 0});
  draw_arrow(expected, arrows[0].x, arrows[0].y, 0, arrows[0].length, neither_outline, neither_fill);
  expected.DrawTextTransparent(*main_font, "N", arrows[0].x - w / 2, arrows[0].y - h / 2, neither_outline);
  int differing = 0;
  for (int y = arrows[0].y - 30; y <= arrows[0].y + 30; ++y)
    for (int x = arrows[0].x - 30; x <= arrows[0].x + 30; ++x)
      differing += !(rgb_at(bitmap, x, y) == rgb_at(expected, x, y));
  EXPECT_EQ(differing, 0) << "north, neither available nor hovered";
}
