#pragma once
// The client debug logfile: opened lazily at the first message, written with
// one write() per message and no prefix. Any thread may call these; the
// returned name texts stay valid until the next name change or close, which
// only the GUI thread makes.

#include <cstdarg>
#include <cstdint>

// The debug logfile's bound, so that a flood of one odd tag cannot grow the
// log by gigabytes; 16 MiB holds hours of ordinary output even at the most verbose
// level, and a file of that size still opens in any editor and fits a bug
// report. Past it the file becomes the previous log ("tavlin_log.old.txt"
// beside "tavlin_log.txt", replacing an older one) and a new one starts.
const int64_t VORN_DEBUG_LOG_SIZE_LIMIT = 16 * 1024 * 1024;

struct vorn_signal_safe_logfile;

void vorn_client_debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The client's own log (the default one in the configuration directory):
// bounded, moved to its previous name when full.
void vorn_client_set_debug_logfile_name(const char* path);
// A log at a path a person chose ("//debugfile"): the file there may be
// theirs, so it is only appended to, never moved, cut or removed, and
// nothing beside it is touched; after VORN_DEBUG_LOG_SIZE_LIMIT bytes
// added in one opening, later lines are dropped (one line says so).
void vorn_client_set_users_debug_logfile_name(const char* path);
// Names the client's own log but keeps it closed, as one that failed to
// open: a name the client may not write to (its caller knows why). Until
// another name is set nothing is logged, and nothing is tried at the name.
void vorn_client_refuse_debug_logfile_name(const char* path);
// 1 when the name set is one a person chose.
int vorn_client_debug_logfile_is_users();
void vorn_client_set_autoopen_debug_logfile_name(const char* name);
void vorn_client_try_open_debug_logfile();
void vorn_client_open_autoopen_debug_logfile(const char* name);
void vorn_client_debug_logfile_autoopen();
int vorn_client_debug_logfile_is_open();
const char* vorn_client_get_debug_logfile_name();
const char* vorn_client_get_autoopen_debug_logfile_name();
vorn_signal_safe_logfile* vorn_client_get_debug_logfile();
int vorn_client_debug_logfile_failed();
int vorn_client_debug_logfile_open_failed();
// The errno of the last open that failed (EINVAL: something that is not a
// regular file at the name, ELOOP: a link); 0 after one that worked.
int vorn_client_debug_logfile_open_error();
void vorn_client_debug_logfile_close();
