#pragma once
// Draws a map grid into the map picture ((23 c + 1) pixels square, c the odd
// cell size) in five passes: rooms (squares, blends between neighbours,
// speckles), diagonal passages and wall ends, roads and trails, room
// symbols, and the walls and doors across the links.
// GUI thread only (the picture is a toolkit bitmap); the caller owns both.

#include "automap_grid.h"
#include "vorn_bitmap.h"

// Colours the passes draw with besides the terrain's.
extern const vorn_rgb automap_door_green;
extern const vorn_rgb automap_door_red;
extern const vorn_rgb automap_road_brown;
extern const vorn_rgb automap_road_dark_brown;

void draw_pass_rooms(vorn_bitmap& picture, const automap_grid& grid, int c);
void draw_pass_paths(vorn_bitmap& picture, const automap_grid& grid, int c);
void draw_pass_details(vorn_bitmap& picture, const automap_grid& grid, int c);
void draw_pass_symbols(vorn_bitmap& picture, const automap_grid& grid, int c);
void draw_pass_edges(vorn_bitmap& picture, const automap_grid& grid, int c);

// All five in order, over whatever the picture holds.
void draw_map_passes(vorn_bitmap& picture, const automap_grid& grid, int c);
