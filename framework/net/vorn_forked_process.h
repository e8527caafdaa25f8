#pragma once
// Named child processes of the server main: 32 slots record each child's
// process id, exit code and terminating signal. The SIGCHLD handler fills
// them in as children end; reap_forked_processes, the last step of every
// main-loop iteration, reports finished children and frees their slots.
// The slots and the reap flag belong to the main thread and its SIGCHLD
// handler.

#include <csignal>

enum { VORN_FORKED_PROCESS_SLOTS = 32, VORN_FORKED_PROCESS_NAME_SIZE = 64 };

struct vorn_forked_process_slot {
  volatile sig_atomic_t process_id;  // 0 when free
  volatile sig_atomic_t exit_code;   // -1 while running or free
  volatile sig_atomic_t signal_number;
  char name[VORN_FORKED_PROCESS_NAME_SIZE];  // empty when free
};

// 1 in the parent, 0 in the child, -1 when refused or when fork fails.
int start_forked_process(const char* name);
int forked_process_name_active(const char* name);
vorn_forked_process_slot* get_forked_process_slot(int index);
int count_forked_processes();

void install_child_handler();
void child_handler(int signal_number);
void reap_forked_processes();
// For a child that must not hold the parent's connections.
void close_all_socket_fds();

