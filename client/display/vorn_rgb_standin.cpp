// STAND-IN for the framework's named colours; see vorn_rgb_standin.h.
#include "vorn_rgb_standin.h"

// Each colour holds red, green and blue from 0 to 255, and each grey is named by the value its
// three channels share: grey64 is (64, 64, 64).
const vorn_rgb vorn_color_white(255, 255, 255);
const vorn_rgb vorn_color_grey192(192, 192, 192);
const vorn_rgb vorn_color_grey128(128, 128, 128);
const vorn_rgb vorn_color_grey64(64, 64, 64);
const vorn_rgb vorn_color_black(0, 0, 0);
const vorn_rgb vorn_color_magenta(255, 0, 255);
const vorn_rgb vorn_color_blue(0, 0, 255);
const vorn_rgb vorn_color_cyan(0, 255, 255);
const vorn_rgb vorn_color_green(0, 255, 0);
const vorn_rgb vorn_color_yellow(255, 255, 0);
const vorn_rgb vorn_color_red(255, 0, 0);
