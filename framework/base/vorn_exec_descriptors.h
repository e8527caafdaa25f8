#pragma once
// For a child process about to exec another program: every descriptor above
// the standard three is marked close-on-exec, so the program inherits none
// of ours (the game socket above all), while the child itself may still use
// them until the exec (to report a failed exec, for instance).
// Only async-signal-safe calls: usable between fork and exec.
void vorn_close_descriptors_on_exec();
