#pragma once
// Called by the tagged-file reader after a fatal read error. The framework
// leaves it empty; it marks the one place where a program could react.
// Any thread.
void read_error_hook();
