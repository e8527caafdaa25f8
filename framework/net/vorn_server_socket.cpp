// The socket base class, the world list, the destruct chain and the socket
// log lines. The passes over the world are in vorn_socket_world_passes.cpp.
#include "vorn_server_socket.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_net_log.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_socket_world_internal.h"

#include <cstdio>
#include <cstring>

namespace {

// Singly linked through each socket's next field, newest first, because add_to_world pushes at the
// head. A socket leaves it through destroy_socket, unlink_and_destroy_due_sockets or
// close_world_socket_fds.
vorn_server_socket* world_list = nullptr;
// Unlinked sockets that still had a reference count of 1 or more. They are chained through the
// same next field, so a socket is in at most one of the two lists at a time.
vorn_server_socket* destruct_chain = nullptr;
// Set only while the world itself deletes a socket.
bool destruct_flag = false;

// Raising the flag around the delete lets the destructor tell a deletion by the world from any
// other, which it logs as critical.
void delete_with_flag(vorn_server_socket* socket)
{
  destruct_flag = true;
  delete socket;
  destruct_flag = false;
}

// Composes "<prefix>(%p) '%s/%s' [%s:%d] <text>" (or the plain variant
// without the virtual names) and logs it.
void compose_socket_line(const char* prefix, const vorn_server_socket* socket, bool with_names, const char* text,
                         int category)
{
  vorn_fixed_string line(prefix);
  if (socket) {
    // ip_text holds at most 19 characters, but the virtual names have no bound; snprintf cuts a
    // longer head at 399 characters.
    char head[400];
    if (with_names)
      snprintf(head, sizeof head, "(%p) '%s/%s' [%s:%d] ", static_cast<const void*>(socket),
               socket->get_socket_name(), socket->get_socket_type(), socket->ip_text, socket->port);
    else
      snprintf(head, sizeof head, "(%p) [%s:%d] ", static_cast<const void*>(socket), socket->ip_text, socket->port);
    line.append(head);
  }
  line.append(text);
  log_string(line.text, category, VORN_FAC_SERVER_SOCKET);
}

} // namespace

// The first lines that follow test whether either switch is non-zero before they compose a line.
int vorn_socket_debug_switch[2] = {0, 0};
int vorn_server_socket::socket_limit = 400;

int socket_debug_enabled() { return vorn_socket_debug_switch[0] || vorn_socket_debug_switch[1]; }

void socket_debug_log(const vorn_server_socket* socket, const char* text)
{
  if (socket_debug_enabled())
    compose_socket_line("SOCKET_DEBUG - ", socket, true, text, VORN_LOG_SOCKET_DEBUG);
}

void socket_debug_log_plain(const vorn_server_socket* socket, const char* text)
{
  if (socket_debug_enabled())
    compose_socket_line("SOCKET_DEBUG - ", socket, false, text, VORN_LOG_SOCKET_DEBUG);
}

void socket_error_log(const vorn_server_socket* socket, const char* text)
{
  compose_socket_line("SOCKET_ERROR - ", socket, true, text, VORN_LOG_ERROR);
}

// For example, 1023 passes, while 1024 and -1 are logged and refused. A null context is printed as
// "(null)".
int descriptor_fits_select_sets(int descriptor, const char* context)
{
  if (descriptor >= 0 && descriptor < VORN_SELECT_DESCRIPTOR_LIMIT)
    return 1;
  vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                "Error in %s, descriptor %d does not fit the select sets (limit %d), refusing it.",
                context ? context : "(null)", descriptor, VORN_SELECT_DESCRIPTOR_LIMIT);
  return 0;
}

// Every field is set before add_to_world, because its debug line prints ip_text and port. It uses
// the plain variant because the virtual names are pure virtual and cannot be called during base
// construction.
vorn_server_socket::vorn_server_socket(int socket_flags)
    : next(nullptr), flags(socket_flags), close_time(0), port(0), reference_count(0), connect_deadline(0),
      tls(nullptr)
{
  ip_text[0] = 0;
  descriptor.init();
  memset(&peer_address, 0, sizeof peer_address);
  add_to_world();
}

// This runs after the derived destructors. It frees the TLS object and then closes the descriptor.
vorn_server_socket::~vorn_server_socket()
{
  if (tls) {
    SSL_free(tls);
    tls = nullptr;
  }
  next = nullptr;
  if (!destruct_flag)
    log_string("CRITICAL ERROR - SOCKET DESTRUCT OUT OF LOCK.", VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET);
  descriptor.close();
}

void vorn_server_socket::add_to_world()
{
  next = world_list;
  world_list = this;
  socket_debug_log_plain(this, "vorn_server_socket::add_to_world()");
}

// A null text is stored as an empty string. Longer text is cut to 19 characters plus the
// terminator, so a 15-character dotted IPv4 address fits.
void vorn_server_socket::set_ip_text(const char* text)
{
  if (!text)
    text = "";
  snprintf(ip_text, sizeof ip_text, "%s", text);
}

// Walking a pointer to the link removes the head and inner sockets the same way. A socket that is
// not found is logged but is still handed on to be destroyed.
void vorn_server_socket::destroy_socket()
{
  socket_debug_log(this, "vorn_server_socket::destroy_socket()");
  vorn_server_socket** link = &world_list;
  while (*link && *link != this)
    link = &(*link)->next;
  if (!*link) {
    log_string("Error in vorn_server_socket::destroy_socket(), temp==NULL?", VORN_LOG_ERROR,
               VORN_FAC_SERVER_SOCKET);
  } else {
    *link = next;
    next = nullptr;
  }
  destroy_socket_already_removed(this);
}

// A count of 0 or less deletes the socket at once. Otherwise it is pushed onto the destruct chain,
// reusing next, which the caller must already have taken out of the world.
void vorn_server_socket::destroy_socket_already_removed(vorn_server_socket* socket)
{
  if (!socket)
    return;
  if (socket->reference_count < 1) {
    socket_debug_log(socket, "vorn_server_socket::destroy_socket_already_removed() - immediate destruct.");
    delete_with_flag(socket);
    return;
  }
  socket_debug_log(socket, "vorn_server_socket::destroy_socket_already_removed() - queueing destruct.");
  socket->next = destruct_chain;
  destruct_chain = socket;
}

// Example: with the chain A(count 1) followed by B(count 0), A is skipped and B is deleted,
// leaving A alone on the chain. A negative count is logged, and that socket is deleted anyway.
void vorn_server_socket::run_destruct_chain()
{
  vorn_server_socket** link = &destruct_chain;
  while (*link) {
    vorn_server_socket* socket = *link;
    if (socket->reference_count >= 1) {
      socket_debug_log(socket, "vorn_server_socket::run_destruct_chain(), doing nothing.");
      link = &socket->next;
      continue;
    }
    socket_debug_log(socket, "vorn_server_socket::run_destruct_chain(), final destruct.");
    if (socket->reference_count < 0)
      vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                    "Error in vorn_server_socket::run_destruct_chain(), got ref count of %d.", socket->reference_count);
    *link = socket->next;
    socket->next = nullptr;
    delete_with_flag(socket);
  }
}

int vorn_server_socket::in_destruct_chain() const
{
  for (const vorn_server_socket* socket = destruct_chain; socket; socket = socket->next)
    if (socket == this)
      return 1;
  return 0;
}

int vorn_server_socket::in_world() const
{
  for (const vorn_server_socket* socket = world_list; socket; socket = socket->next)
    if (socket == this)
      return 1;
  return 0;
}

// Reaching 0 destroys nothing here; a queued socket goes only when run_destruct_chain next finds
// its count below 1.
void vorn_server_socket::decrement_reference_count()
{
  --reference_count;
  if (reference_count < 0)
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_SERVER_SOCKET,
                  "Error in vorn_server_socket::decrement_reference_count(), got ref count of %d.", reference_count);
}

vorn_server_socket* vorn_server_socket::first_listening_socket()
{
  vorn_server_socket* socket = world_list;
  while (socket && !(socket->flags & VORN_SOCKET_FLAG_LISTENING))
    socket = socket->next;
  return socket;
}

// The walk continues from the given socket's next field, so a socket unlinked by destroy_socket
// (next set to null) ends the walk.
vorn_server_socket* vorn_server_socket::next_listening_socket(vorn_server_socket* socket)
{
  if (!socket)
    return nullptr;
  socket = socket->next;
  while (socket && !(socket->flags & VORN_SOCKET_FLAG_LISTENING))
    socket = socket->next;
  return socket;
}

vorn_server_socket_writeable* vorn_server_socket::first_writeable_socket()
{
  vorn_server_socket* socket = world_list;
  while (socket && !(socket->flags & VORN_SOCKET_FLAG_WRITEABLE))
    socket = socket->next;
  return socket ? socket->as_writeable_socket() : nullptr;
}

vorn_server_socket_writeable* vorn_server_socket::next_writeable_socket(vorn_server_socket* socket)
{
  if (!socket)
    return nullptr;
  socket = socket->next;
  while (socket && !(socket->flags & VORN_SOCKET_FLAG_WRITEABLE))
    socket = socket->next;
  return socket ? socket->as_writeable_socket() : nullptr;
}

vorn_server_socket* vorn_server_socket::as_listening_socket()
{
  return (flags & VORN_SOCKET_FLAG_LISTENING) ? this : nullptr;
}

vorn_server_socket_writeable* vorn_server_socket::as_writeable_socket()
{
  // Only the flag guards this downcast, so any socket that carries VORN_SOCKET_FLAG_WRITEABLE must
  // really be a vorn_server_socket_writeable.
  return (flags & VORN_SOCKET_FLAG_WRITEABLE) ? static_cast<vorn_server_socket_writeable*>(this) : nullptr;
}

const vorn_server_socket_writeable* vorn_server_socket::as_writeable_socket_const() const
{
  return (flags & VORN_SOCKET_FLAG_WRITEABLE) ? static_cast<const vorn_server_socket_writeable*>(this) : nullptr;
}

// A linear walk over writeable sockets that returns the first one whose descriptor matches.
vorn_server_socket_writeable* vorn_server_socket::find_writeable_socket_by_fd(int fd)
{
  for (vorn_server_socket_writeable* socket = first_writeable_socket(); socket;
       socket = next_writeable_socket(socket))
    if (socket->descriptor.descriptor == fd)
      return socket;
  return nullptr;
}

// The sockets stay allocated and the destruct chain is left as it is; only the descriptors are
// closed and the world head is cleared.
void vorn_server_socket::close_world_socket_fds()
{
  for (vorn_server_socket* socket = world_list; socket; socket = socket->next)
    socket->descriptor.close();
  world_list = nullptr;
}

vorn_server_socket* vorn_server_socket::world_head() { return world_list; }

vorn_server_socket* vorn_server_socket::destruct_chain_head() { return destruct_chain; }

// The read pass's first walk unlinks sockets whose close time has come; it
// needs the list itself, so it lives here beside the list.
void unlink_and_destroy_due_sockets(int64_t now)
{
  // Example: with close_time 100 and descriptor 7, the socket is kept at now 99 and removed at now
  // 100; with descriptor -1 it is removed at once.
  vorn_server_socket** link = &world_list;
  while (*link) {
    vorn_server_socket* socket = *link;
    // A closing socket without a descriptor has nothing left to write, and
    // the write pass that would end its close never serves it: it goes now.
    bool nothing_to_write = socket->descriptor.descriptor < 0;
    if (socket->close_time != 0 && (now >= socket->close_time || nothing_to_write)) {
      socket_debug_log(socket, "vorn_server_socket::read_sockets() - closing timer 0.");
      *link = socket->next;
      socket->next = nullptr;
      vorn_server_socket::destroy_socket_already_removed(socket);
      // The link is not advanced, because *link already holds the socket that followed the removed
      // one.
      continue;
    }
    link = &socket->next;
  }
}
