#pragma once
// The client's side of the framework hooks (the hook functions themselves
// are declared in vorn_server_main_hooks.h), with the section names kept for
// crash and stall reports and a small indentation trace for window-size
// debugging.
//
// Threads: the GUI thread, except client_crash_report_hook and
// client_lag_detect_hook, which run inside signal handlers and only read and
// copy a pointer and write through main_logfile_write.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

// "boot complete" once the framework's boot has run its startup section;
// null before.
extern const char* volatile client_section_name;
// client_section_name as last copied by the watchdog hook.
extern const char* volatile stall_section_name;
extern int resize_debug_depth;

// Nested start (end_flag 0) and end calls print an indented tree of sizes on
// standard output.
void resize_debug_function(const char* text, int end_flag, int a, int b);
void resize_debug_window(const char* text, int end_flag, wxWindow* window);
void resize_debug_event(const char* text, int end_flag, const wxSize& size);
