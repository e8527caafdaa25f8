/*
 * Paints one automap update into a bitmap in five passes, for a cell size of c pixels per grid
 * cell. draw_map_passes runs the passes in a fixed order, and each later pass paints over the
 * earlier ones: room fills, colour seams and speckles; then diagonal passages and wall stubs at
 * corner cells; then roads and trails between joined rooms; then star and stair symbols; and last,
 * doors and walls on link cells. Rooms sit at odd grid coordinates and corners at even ones, and
 * cell (x, y) starts at pixel (x * c, y * c). Every random pattern comes from a generator built
 * afresh from room keys on each draw.
 */
#include "automap_passes.h"

#include <cmath>

#include "automap_pattern_random.h"
#include "automap_terrain.h"

const vorn_rgb automap_door_green = {0, 128, 0};
const vorn_rgb automap_door_red = {192, 0, 0};
const vorn_rgb automap_road_brown = {131, 90, 34};
const vorn_rgb automap_road_dark_brown = {92, 51, 23};

namespace {

const int last_cell = AUTOMAP_CELLS - 1;

// The fill of a room, black where there is no room.
vorn_rgb room_fill(const automap_grid& g, int x, int y)
{
  // room_present checks the bounds first, so a neighbour off the grid, such as x - 1 = -1, reads
  // as black instead of indexing outside cells. Seams and corners therefore fade to black at the
  // map's edge and beside missing rooms.
  return g.room_present(x, y) ? terrain_colors(g.value(x, y, ROOM_TERRAIN)).fill : vorn_color_black;
}

// Boundary and diagonal door codes share the values 2 and 3, so the edges pass can use this too.
// Any code other than green paints red.
const vorn_rgb& door_colour(int code) { return code == DIAGONAL_GREEN ? automap_door_green : automap_door_red; }

// One channel of a corner blend: per-step quarters, truncated toward zero.
int quarter_step(int from, int to, int steps) { return from + steps * ((to - from) / 4); }

// Fills the 3 x 3 block where a vertical seam and a horizontal seam cross. For row k, each side
// first steps from top to bottom by k + 1 quarters; then each pixel steps across by m + 1
// quarters. From 0 to 255, one channel goes 63, 126, 189, because 255 / 4 truncates to 63.
void corner_blend(vorn_bitmap& p, int left, int top, const vorn_rgb& tl, const vorn_rgb& tr, const vorn_rgb& bl,
                  const vorn_rgb& br)
{
  for (int k = 0; k < 3; ++k) {
    const vorn_rgb l = {quarter_step(tl.red, bl.red, k + 1), quarter_step(tl.green, bl.green, k + 1),
                        quarter_step(tl.blue, bl.blue, k + 1)};
    const vorn_rgb r = {quarter_step(tr.red, br.red, k + 1), quarter_step(tr.green, br.green, k + 1),
                        quarter_step(tr.blue, br.blue, k + 1)};
    for (int m = 0; m < 3; ++m)
      p.SetPixelRGB(left + m, top + k, quarter_step(l.red, r.red, m + 1), quarter_step(l.green, r.green, m + 1),
                    quarter_step(l.blue, r.blue, m + 1));
  }
}

// n pixels of one colour scattered over the room's inner square of 2c - 3
// pixels, from the room's own generator.
void speckle(vorn_bitmap& p, automap_pattern_random& random, int left, int top, int span, int n,
             const vorn_rgb& colour)
{
  // Two draws per pixel, x then y. With c = 5, span is 7, and even the largest draw, 32767, gives
  // 229369 >> 15 = 6, the last column.
  for (int i = 0; i < n; ++i) {
    const int r1 = random.next();
    const int r2 = random.next();
    // The scaled draw lands in 0 .. span - 1: (span * (r & 32767)) >> 15.
    const int dx = (span * (r1 & 32767)) >> 15;
    const int dy = (span * (r2 & 32767)) >> 15;
    p.SetPixel(left + dx, top + dy, colour);
  }
}

}  // namespace

void draw_pass_rooms(vorn_bitmap& p, const automap_grid& g, int c)
{
  // With c = 5, b is 2; room (1, 1) is filled with corners 4 and 13, and room (3, 1) starts at 14.
  // The seam bands below straddle the line between them.
  const int b = c / 2;
  for (int x = 1; x < last_cell; x += 2)
    for (int y = 1; y < last_cell; y += 2)
      if (g.room_present(x, y))
        p.DrawFilledRectangle(x * c - b + 1, y * c - b + 1, x * c - b + 2 * c, y * c - b + 2 * c,
                              room_fill(g, x, y));
  // A 3-pixel band across the boundary between vertically adjacent rooms, fading from the upper
  // room's fill to the lower one's. It is drawn when either room exists, so a room at the edge
  // fades into black. For c = 5 and y = 1 it covers rows 12 to 14.
  for (int x = 1; x < last_cell; x += 2)
    for (int y = 1; y <= 19; y += 2)
      if (g.room_present(x, y) || g.room_present(x, y + 2))
        p.DrawYGradientRectangle(x * c - b + 2, (y + 1) * c + b, x * c + 3 * b, (y + 1) * c + b + 2,
                                 room_fill(g, x, y), room_fill(g, x, y + 2));
  for (int y = 1; y < last_cell; y += 2)
    for (int x = 2; x <= 20; x += 2)
      if (g.room_present(x - 1, y) || g.room_present(x + 1, y))
        p.DrawXGradientRectangle(x * c + b, y * c - b + 2, x * c + b + 2, y * c + 3 * b, room_fill(g, x - 1, y),
                                 room_fill(g, x + 1, y));
  for (int x = 2; x <= 20; x += 2)
    for (int y = 2; y <= 20; y += 2)
      if (g.room_present(x - 1, y - 1) || g.room_present(x + 1, y - 1) || g.room_present(x - 1, y + 1) ||
          g.room_present(x + 1, y + 1))
        corner_blend(p, x * c + b, y * c + b, room_fill(g, x - 1, y - 1), room_fill(g, x + 1, y - 1),
                     room_fill(g, x - 1, y + 1), room_fill(g, x + 1, y + 1));
  // n is a thirty-second of the inner square's area: 1 pixel of each colour for c = 5, and 282 for
  // c = 49.
  const int span = 2 * c - 3;
  const int n = span * span / 32;
  for (int x = 1; x < last_cell; x += 2)
    for (int y = 1; y < last_cell; y += 2) {
      if (!g.room_present(x, y))
        continue;
      const terrain_palette colours = terrain_colors(g.value(x, y, ROOM_TERRAIN));
      // Highlight and shade take consecutive draws from the same room generator, so their pixels
      // land in different places.
      automap_pattern_random random(g.value(x, y, ROOM_KEY));
      const int left = x * c - b + 2, top = y * c - b + 2;
      speckle(p, random, left, top, span, n, colours.highlight);
      speckle(p, random, left, top, span, n, colours.shade);
    }
}

namespace {

// The neighbourhood of one corner cell in pixels and its set links.
struct corner_frame {
  // X, Y is the corner cell's pixel centre, xl to xr and yt to yb are its edges, and q is a
  // quarter of c. The four flags tell which neighbouring links hold a boundary; they are false off
  // the grid because link_set checks bounds.
  int X, Y, xl, xr, yt, yb, q;
  bool above, below, left, right;
  corner_frame(const automap_grid& g, int x, int y, int c)
      : X(x * c + c / 2), Y(y * c + c / 2), xl(x * c), xr((x + 1) * c), yt(y * c), yb((y + 1) * c), q(c / 4),
        above(g.link_set(x, y - 1)), below(g.link_set(x, y + 1)), left(g.link_set(x - 1, y)),
        right(g.link_set(x + 1, y))
  {
  }
};

const vorn_rgb& white = vorn_color_white;

// North-west to south-east passage: its north-east and south-west edges.
void passage_nw_se(vorn_bitmap& p, const automap_grid& g, int x, int y, const corner_frame& f)
{
  const int X = f.X, Y = f.Y;
  const vorn_rgb from = room_fill(g, x - 1, y - 1), to = room_fill(g, x + 1, y + 1);
  // An edge is drawn on a side whose room is missing, or whose room is closed off because both
  // links beside it are set. Otherwise the passage opens into that room and needs no edge there.
  const bool ne_edge = !g.room_present(x + 1, y - 1) || (f.above && f.right);
  const bool sw_edge = !g.room_present(x - 1, y + 1) || (f.below && f.left);
  if (ne_edge) {
    p.DrawLine(X + 1, f.yt + 1, f.xr, Y + 1, white);
    p.DrawLine(X + 2, f.yt + 1, f.xr, Y, white);
    p.DrawLine(X + 3, f.yt + 1, f.xr, Y - 1, white);
    p.DrawLine(X + 3, f.yt, f.xr + 1, Y - 1, white);
    // After the white edge lines, gradient lines fan out across the triangle on that side, shading
    // from the north-west room's fill to the south-east room's.
    for (int k = 0; k <= Y - f.yt - 1; ++k)
      p.DrawGradientLine(X, f.yt + 1 + k, f.xr - k, Y + 2, from, to);
  }
  if (sw_edge) {
    p.DrawLine(f.xl + 1, Y + 1, X + 1, f.yb, white);
    p.DrawLine(f.xl + 1, Y + 2, X, f.yb, white);
    p.DrawLine(f.xl + 1, Y + 3, X - 1, f.yb, white);
    p.DrawLine(f.xl, Y + 3, X - 1, f.yb + 1, white);
    for (int k = 0; k <= X - f.xl - 1; ++k)
      p.DrawGradientLine(f.xl + 1 + k, Y, X + 2, f.yb - k, from, to);
  }
  const int code = g.nw_se_code(x, y);
  // A door bar crosses the passage only when both edges are drawn. It runs from q on one side of
  // the centre to q on the other and is two pixels thick.
  if (ne_edge && sw_edge && (code == DIAGONAL_GREEN || code == DIAGONAL_RED)) {
    const int q = f.q;
    p.DrawLine(X + q, Y + 2 - q, X + 2 - q, Y + q, door_colour(code));
    p.DrawLine(X + 1 + q, Y + 2 - q, X + 2 - q, Y + 1 + q, door_colour(code));
  }
}

// North-east to south-west passage: its north-west and south-east edges.
void passage_ne_sw(vorn_bitmap& p, const automap_grid& g, int x, int y, const corner_frame& f)
{
  const int X = f.X, Y = f.Y;
  const vorn_rgb from = room_fill(g, x - 1, y + 1), to = room_fill(g, x + 1, y - 1);
  const bool nw_edge = !g.room_present(x - 1, y - 1) || (f.above && f.left);
  const bool se_edge = !g.room_present(x + 1, y + 1) || (f.below && f.right);
  if (nw_edge) {
    for (int l = 0; l < 3; ++l)
      p.DrawLine(f.xl + 1, Y + 1 - l, X + 1 - l, f.yt + 1, white);
    p.DrawLine(f.xl, Y - 1, X - 1, f.yt, white);
    for (int k = 0; k <= X - f.xl - 1; ++k)
      p.DrawGradientLine(f.xl + 1 + k, Y + 2, X + 2, f.yt + 1 + k, from, to);
  }
  if (se_edge) {
    p.DrawLine(X + 1, f.yb, f.xr, Y + 1, white);
    p.DrawLine(X + 2, f.yb, f.xr, Y + 2, white);
    p.DrawLine(X + 3, f.yb, f.xr, Y + 3, white);
    p.DrawLine(X + 3, f.yb + 1, f.xr + 1, Y + 3, white);
    for (int k = f.xr; k >= X + 2; --k)
      p.DrawGradientLine(X, f.yt + k - f.xl, k, Y, from, to);
  }
  const int code = g.ne_sw_code(x, y);
  if (nw_edge && se_edge && (code == DIAGONAL_GREEN || code == DIAGONAL_RED)) {
    const int q = f.q;
    p.DrawLine(X + 2 - q, Y + 2 - q, X + q, Y + q, door_colour(code));
    p.DrawLine(X + 2 - q, Y + 1 - q, X + 1 + q, Y + q, door_colour(code));
  }
}

// The three-pixel stubs of the walls that meet at a corner without a passage.
void wall_ends(vorn_bitmap& p, int x, int y, const corner_frame& f)
{
  const int X = f.X, Y = f.Y;
  // Three parallel lines at X, X + 1 and X + 2, with the middle one a pixel longer. They match
  // draw_pass_edges' walls at x * c + b to + 2, so a wall and its stub meet at the corner centre.
  if (f.above && y > 0) {
    p.DrawLine(X, f.yt + 1, X, Y + 1, white);
    p.DrawLine(X + 1, f.yt, X + 1, Y + 2, white);
    p.DrawLine(X + 2, f.yt + 1, X + 2, Y + 1, white);
  }
  if (f.below && y < last_cell) {
    p.DrawLine(X, Y + 1, X, f.yb, white);
    p.DrawLine(X + 1, Y, X + 1, f.yb + 1, white);
    p.DrawLine(X + 2, Y + 1, X + 2, f.yb, white);
  }
  if (f.left && x > 0) {
    p.DrawLine(f.xl + 1, Y, X + 1, Y, white);
    p.DrawLine(f.xl, Y + 1, X + 2, Y + 1, white);
    p.DrawLine(f.xl + 1, Y + 2, X + 1, Y + 2, white);
  }
  if (f.right && x < last_cell) {
    p.DrawLine(X + 1, Y, f.xr, Y, white);
    p.DrawLine(X, Y + 1, f.xr + 1, Y + 1, white);
    p.DrawLine(X + 1, Y + 2, f.xr, Y + 2, white);
  }
}

}  // namespace

void draw_pass_paths(vorn_bitmap& p, const automap_grid& g, int c)
{
  for (int y = 0; y <= last_cell; y += 2)
    for (int x = 0; x <= last_cell; x += 2) {
      const corner_frame f(g, x, y, c);
      // Both diagonals may draw at the same corner; wall stubs appear only when neither did.
      bool drawn = false;
      if (g.nw_se_code(x, y) != DIAGONAL_NONE && (g.room_present(x - 1, y - 1) || g.room_present(x + 1, y + 1))) {
        passage_nw_se(p, g, x, y, f);
        drawn = true;
      }
      if (g.ne_sw_code(x, y) != DIAGONAL_NONE && (g.room_present(x + 1, y - 1) || g.room_present(x - 1, y + 1))) {
        passage_ne_sw(p, g, x, y, f);
        drawn = true;
      }
      if (!drawn)
        wall_ends(p, x, y, f);
    }
}

namespace {

// Both rooms take part in roads or trails; a road needs both to be roads.
bool joined(const automap_grid& g, int x1, int y1, int x2, int y2)
{
  // The mask 6 is ROOM_ROAD | ROOM_TRAIL. road() does not check presence and is only called on
  // pairs that joined() has accepted.
  return g.room_present(x1, y1) && g.room_present(x2, y2) && (g.value(x1, y1, ROOM_FLAGS) & 6) &&
         (g.value(x2, y2, ROOM_FLAGS) & 6);
}
bool road(const automap_grid& g, int x1, int y1, int x2, int y2)
{
  return (g.value(x1, y1, ROOM_FLAGS) & ROOM_ROAD) && (g.value(x2, y2, ROOM_FLAGS) & ROOM_ROAD);
}

// The wobble's row offset for a variant.
int wobble_offset(int v) { return v <= 1 ? 0 : v <= 4 ? 1 : 2; }

// A straight road or trail from s to e along one axis, base line `base` on
// the other. put(along, across, colour) maps the two onto the picture.
template <typename put_fn>
void straight_connection(bool is_road, int s, int e, int base, automap_pattern_random& random, put_fn put,
                         bool mark_start)
{
  const vorn_rgb& brown = automap_road_brown;
  const vorn_rgb& dark = automap_road_dark_brown;
  int v = 3, o = 1;
  if (is_road) {
    if (mark_start)
      put(s - 1, base, dark);
    for (int a = s; a < e; ++a) {
      // Variants 0 and 1 shift the centre to base + 1, variants 2 to 4 keep it on base, and 5 and
      // up move it to base - 1. v and o start at 3 and 1, so the first step stays on base.
      const int r = base + 1 - o;
      put(a, r - 1, brown);
      put(a, r + 1, brown);
      put(a, r, dark);
      v = random_variant(v, random);
      o = wobble_offset(v);
    }
    // The road ends at e in a straight 3-pixel cap plus one dark pixel past it; horizontal roads
    // also get a dark pixel before s.
    put(e, base - 1, brown);
    put(e, base + 1, brown);
    put(e, base, dark);
    put(e + 1, base, dark);
    return;
  }
  for (int a = s; a < e; ++a) {
    // A trail keeps its first two and last two pixels on the base line. It skips a pixel whenever
    // bits 4 to 7 of a draw are all clear, which leaves gaps.
    const int r = (a <= s + 1 || a >= e - 2) ? base : base + 1 - o;
    if (random.next() & 0xF0)
      put(a, r, dark);
    v = random_variant(v, random);
    o = wobble_offset(v);
  }
}

// A diagonal road or trail through a corner: step (dx, dy) per pixel from
// its start, a random neighbour pixel beside each step.
void diagonal_connection(vorn_bitmap& p, bool is_road, int X, int Y, int c, bool rising,
                         automap_pattern_random& random)
{
  const vorn_rgb& dark = automap_road_dark_brown;
  if (rising) {  // north-east to south-west
    if (is_road) {
      p.DrawLine(X - c, Y + 1 + c, X + 1 + c, Y - c, automap_road_brown);
      p.DrawLine(X + 1 - c, Y + 2 + c, X + 2 + c, Y + 1 - c, automap_road_brown);
    }
    for (int s = 0; s <= 2 * c - 1; ++s) {
      // For a corner at X, Y, the south-west room's centre is (X + 1 - c, Y + 1 + c). The dark
      // line steps one pixel up and right for 2c steps, each with one random neighbour pixel to
      // thicken it, and the final pixel lands on the north-east room's centre.
      const int px = X + 1 - c + s, py = Y + 1 + c - s;
      if (random.next() % 2 == 0)
        p.SetPixel(px + 1, py, dark);
      else
        p.SetPixel(px, py - 1, dark);
      p.SetPixel(px, py, dark);
    }
    p.SetPixel(X + 1 + c, Y + 1 - c, dark);
    return;
  }
  if (is_road) {  // north-west to south-east
    p.DrawLine(X + 2 + c, Y + 1 + c, X + 1 - c, Y - c, automap_road_brown);
    p.DrawLine(X + 1 + c, Y + 2 + c, X - c, Y + 1 - c, automap_road_brown);
  }
  for (int s = 0; s <= 2 * c - 1; ++s) {
    const int px = X + 1 + c - s, py = Y + 1 + c - s;
    if (random.next() % 2 == 0)
      p.SetPixel(px - 1, py, dark);
    else
      p.SetPixel(px, py - 1, dark);
    p.SetPixel(px, py, dark);
  }
  p.SetPixel(X + 1 - c, Y + 1 - c, dark);
}

}  // namespace

void draw_pass_details(vorn_bitmap& p, const automap_grid& g, int c)
{
  const int b = c / 2;
  auto across_x = [&p](int along, int across, const vorn_rgb& colour) { p.SetPixel(along, across, colour); };
  auto across_y = [&p](int along, int across, const vorn_rgb& colour) { p.SetPixel(across, along, colour); };
  for (int y = 1; y <= 21; y += 2)
    for (int x = 2; x <= 20; x += 2) {
      if (g.value(x, y, CELL_CODE) == BOUNDARY_WALL || !joined(g, x - 1, y, x + 1, y))
        continue;
      // Straight links are skipped where the link cell holds a wall, but doors let roads through.
      // The seed mixes both rooms' keys.
      automap_pattern_random random(g.value(x + 1, y, ROOM_KEY) ^ g.value(x - 1, y, ROOM_KEY));
      const int mid = x * c + b + 1;
      // mid - c and mid + c are the two rooms' centres, the same points draw_pass_symbols centres
      // on. For c = 5 and x = 2, mid is 13 and the road runs from 8 to 18.
      straight_connection(road(g, x - 1, y, x + 1, y), mid - c, mid + c, y * c + b + 1, random, across_x, true);
    }
  for (int y = 2; y <= 20; y += 2)
    for (int x = 1; x <= 21; x += 2) {
      if (g.value(x, y, CELL_CODE) == BOUNDARY_WALL || !joined(g, x, y - 1, x, y + 1))
        continue;
      automap_pattern_random random(2 * g.value(x, y - 1, ROOM_KEY) ^ g.value(x, y + 1, ROOM_KEY));
      const int mid = y * c + b + 1;
      straight_connection(road(g, x, y - 1, x, y + 1), mid - c, mid + c, x * c + b + 1, random, across_y, false);
    }
  for (int y = 2; y <= 20; y += 2)
    for (int x = 2; x <= 20; x += 2) {
      if (g.ne_sw_code(x, y) == DIAGONAL_NONE || !joined(g, x + 1, y - 1, x - 1, y + 1))
        continue;
      automap_pattern_random random(2 * g.value(x + 1, y - 1, ROOM_KEY) ^ g.value(x - 1, y + 1, ROOM_KEY));
      diagonal_connection(p, road(g, x + 1, y - 1, x - 1, y + 1), x * c + b, y * c + b, c, true, random);
    }
  for (int y = 2; y <= 20; y += 2)
    for (int x = 2; x <= 20; x += 2) {
      if (g.nw_se_code(x, y) == DIAGONAL_NONE || !joined(g, x - 1, y - 1, x + 1, y + 1))
        continue;
      automap_pattern_random random(2 * g.value(x - 1, y - 1, ROOM_KEY) ^ g.value(x + 1, y + 1, ROOM_KEY));
      diagonal_connection(p, road(g, x - 1, y - 1, x + 1, y + 1), x * c + b, y * c + b, c, false, random);
    }
}

void draw_pass_symbols(vorn_bitmap& p, const automap_grid& g, int c)
{
  const int b = c / 2;
  const int s = c / 3;
  const vorn_rgb& ink = vorn_color_black;
  for (int x = 1; x < last_cell; x += 2)
    for (int y = 1; y < last_cell; y += 2) {
      if (!g.room_present(x, y))
        continue;
      const int cx = x * c + b + 1, cy = y * c + b + 1;
      const int flags = g.value(x, y, ROOM_FLAGS);
      if (flags & ROOM_STAR) {
        // Eight points 135 degrees apart, joined in order, back to the first.
        int px[9], py[9];
        for (int k = 0; k < 8; ++k) {
          // 2.3561944901925 is 135 degrees in radians, and eight steps of it make three full
          // turns. Joining the points in order therefore traces an eight-pointed star of radius c
          // - 2. A star room gets no stair marks.
          const double theta = k * 2.3561944901925;
          px[k] = cx - static_cast<int>((c - 2) * std::sin(theta));
          py[k] = cy - static_cast<int>((c - 2) * std::cos(theta));
        }
        px[8] = px[0];
        py[8] = py[0];
        for (int k = 0; k < 8; ++k)
          p.DrawLine(px[k], py[k], px[k + 1], py[k + 1], ink);
        continue;
      }
      if (flags & ROOM_UP) {
        // A two-pixel-thick chevron with its apex c - 2 above the centre and arms c / 3 long; for
        // c = 9 the apex is 7 above and the arms are 3.
        const int t = cy - (c - 2);
        for (int d = 0; d < 2; ++d) {
          p.DrawLine(cx, t + d, cx - s, t + s + d, ink);
          p.DrawLine(cx, t + d, cx + s, t + s + d, ink);
        }
      }
      if (flags & ROOM_DOWN) {
        const int bottom = cy + (c - 2);
        for (int d = 0; d < 2; ++d) {
          p.DrawLine(cx, bottom - d, cx - s, bottom - s - d, ink);
          p.DrawLine(cx, bottom - d, cx + s, bottom - s - d, ink);
        }
      }
    }
}

void draw_pass_edges(vorn_bitmap& p, const automap_grid& g, int c)
{
  const int b = c / 2;
  // Odd x with even y is the link between vertically adjacent rooms, drawn as a horizontal line
  // across the cell. A door is one coloured line on row b + 1. A wall is three white lines, the
  // middle one a pixel longer at each end so it meets the corner stubs.
  for (int x = 1; x <= 21; x += 2)
    for (int y = 0; y <= last_cell; y += 2) {
      const int code = g.value(x, y, CELL_CODE), xc = x * c, yc = y * c;
      if (code == BOUNDARY_GREEN_DOOR || code == BOUNDARY_RED_DOOR) {
        p.DrawLine(xc + 1, yc + b + 1, xc + c, yc + b + 1, door_colour(code));
      } else if (code == BOUNDARY_WALL) {
        p.DrawLine(xc + 1, yc + b, xc + c, yc + b, white);
        p.DrawLine(xc, yc + b + 1, xc + c + 1, yc + b + 1, white);
        p.DrawLine(xc + 1, yc + b + 2, xc + c, yc + b + 2, white);
      }
    }
  for (int x = 0; x <= last_cell; x += 2)
    for (int y = 1; y <= 21; y += 2) {
      const int code = g.value(x, y, CELL_CODE), xc = x * c, yc = y * c;
      if (code == BOUNDARY_GREEN_DOOR || code == BOUNDARY_RED_DOOR) {
        p.DrawLine(xc + b + 1, yc + 1, xc + b + 1, yc + c, door_colour(code));
      } else if (code == BOUNDARY_WALL) {
        p.DrawLine(xc + b, yc + 1, xc + b, yc + c, white);
        p.DrawLine(xc + b + 1, yc, xc + b + 1, yc + c + 1, white);
        p.DrawLine(xc + b + 2, yc + 1, xc + b + 2, yc + c, white);
      }
    }
}

void draw_map_passes(vorn_bitmap& p, const automap_grid& g, int c)
{
  draw_pass_rooms(p, g, c);
  draw_pass_paths(p, g, c);
  draw_pass_details(p, g, c);
  draw_pass_symbols(p, g, c);
  draw_pass_edges(p, g, c);
}
