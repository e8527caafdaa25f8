#pragma once
// Lock files held with POSIX record locks, and the one process-wide lock.
// Locks are per process: another process is refused, this one is not.
// The lock-file calls may run on any thread; the process lock is the GUI
// thread's.

// Opens (creating 0600) and locks the whole file without waiting; the
// descriptor, or -1 when it cannot be opened or another process holds it
// (errno EAGAIN or EACCES). A link at path is not followed (errno ELOOP),
// and anything but a regular file there is refused (EINVAL).
int vorn_lock_file_open(const char* path);
// Unlocks and closes; 1 when the unlock worked, 0 for a negative descriptor.
int vorn_lock_file_release(int fd);
int vorn_take_process_lock(const char* path);
int vorn_release_process_lock();
