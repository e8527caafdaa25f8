#pragma once
// Runs a call that might block for ever (an open of a FIFO, say) in a forked
// child whose alarm ends it, so a test of "does not wait" fails instead of
// hanging. The test's own thread only; the call runs in the child alone.

#include <functional>

// The child's exit code (the call's result, 0 to 255), or -1 when a signal
// (the alarm after `seconds`) ended it.
int exit_code_of_bounded_forked_call(const std::function<int()>& call, unsigned seconds = 60);
