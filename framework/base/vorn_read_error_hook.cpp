/*
 * Defines the hook that the reader calls after a fatal read error as a function that does nothing.
 */
#include "vorn_read_error_hook.h"

void read_error_hook() {}
