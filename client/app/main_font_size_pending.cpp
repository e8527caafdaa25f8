/*
 * Holds the single definition of the shared main font point size.
 */
#include "main_font_size_pending.h"

int main_font_size = 8;
