#pragma once
// Starting detached threads and the millisecond sleep of background threads.
// Any thread may call these.

typedef void (*vorn_thread_function)(void* argument);

// Starts a detached thread running function(argument); 1 when it was
// created. The name is for the caller's own reading only.
int vorn_thread_create(const char* name, vorn_thread_function function, void* argument);
// Entry of every started thread: runs the function, frees its start holder.
void* vorn_thread_trampoline(void* holder);
// Sleeps ms milliseconds; a signal cuts the sleep short, a negative time
// returns at once.
void vorn_sleep_ms(int ms);
