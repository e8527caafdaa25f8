/*
 * Defines the framework's named colours as constant vorn_rgb values whose components are each 0 or
 * 255, except the greys.
 */
#include "vorn_colors.h"

// Constant-initialised, so usable by other files' static constructors.
constexpr vorn_rgb vorn_color_white = {255, 255, 255};
// Each grey is named by its shared component value, falling in steps of 64: 192, 128, then 64.
constexpr vorn_rgb vorn_color_grey192 = {192, 192, 192};
constexpr vorn_rgb vorn_color_grey128 = {128, 128, 128};
constexpr vorn_rgb vorn_color_grey64 = {64, 64, 64};
constexpr vorn_rgb vorn_color_black = {0, 0, 0};
constexpr vorn_rgb vorn_color_magenta = {255, 0, 255};
constexpr vorn_rgb vorn_color_blue = {0, 0, 255};
constexpr vorn_rgb vorn_color_cyan = {0, 255, 255};
constexpr vorn_rgb vorn_color_green = {0, 255, 0};
constexpr vorn_rgb vorn_color_yellow = {255, 255, 0};
constexpr vorn_rgb vorn_color_red = {255, 0, 0};
