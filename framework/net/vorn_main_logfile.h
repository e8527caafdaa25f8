#pragma once
// The server main's own logfile. Until one is opened every write goes to
// standard output. The write functions (main_logfile_write and its _int and
// _pointer siblings) use nothing but write(), so the fatal-signal handlers may
// call them; the line functions and the open functions are for the main
// thread outside signal handlers.

struct vorn_signal_safe_logfile;

void main_logfile_write(const char* text);
void main_logfile_write_int(int value);
void main_logfile_write_pointer(const void* pointer);

// "YYYYMMDDhhmmss: text\n" into the logfile, or a warning line on standard
// output while none is open.
void main_logfile_line(const char* text);
void main_logfile_line2(const char* prefix, const char* text);

int main_logfile_is_open();
int main_logfile_uses_stdout();

void main_logfile_open(const char* path);
// 1 when a logfile (possibly standard output) is open afterwards, 0 when
// not; with abort_on_failure set, a failure ends the process with status 0.
int vorn_server_main_open_logfile(const char* path, int abort_on_failure);
// Adopts a logfile the application opened (made with new); the framework
// owns it from then on.
void vorn_server_main_use_open_logfile(vorn_signal_safe_logfile* logfile);

// Test support: closes and forgets the logfile.
void main_logfile_forget();

// The time of the last main-loop iteration and the return addresses of the
// calling stack, through main_logfile_write. Async-signal-safe once
// prepare_stack_backtrace has run (the boot calls it).
void dump_stack_backtrace();
void prepare_stack_backtrace();
