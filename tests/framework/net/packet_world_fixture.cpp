/*
 * Supplies the socket-world helpers declared in packet_world_fixture.h. update_clock copies wall
 * time into the server clock globals before each pass. last_second makes the per-second work run
 * only when the whole second changes. run_world_until and run_world_for repeat iterations with 1
 * ms pauses. empty_world_now forces teardown by failing connections and jumping the clock past the
 * delayed-close wait.
 */
#include "packet_world_fixture.h"

#include "temp_dir.h"
#include "vorn_remote_server_entry.h"
#include "vorn_server_clock.h"
#include "vorn_server_socket.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_ssl_context.h"
#include "vorn_throwaway_certificate.h"

#include <poll.h>
#include <sys/time.h>

namespace {

// Starts at 0, so the first iteration always runs the per-second work.
int64_t last_second = 0;

double now_seconds()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  // Wall time as fractional seconds, used only for deadlines in this file.
  return tv.tv_sec + tv.tv_usec / 1e6;
}

void update_clock()
{
  timeval tv;
  gettimeofday(&tv, nullptr);
  vorn_server_clock_seconds = tv.tv_sec;
  // tv_sec is widened to 64 bits before the multiply, so the microsecond count cannot overflow a
  // 32-bit time_t.
  vorn_server_clock_useconds = static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

}  // namespace

const std::string& test_tls_directory()
{
  // Kept for the whole program (never destroyed, so that a forked child's
  // exit does not take it); temp_dir removes it when the program exits.
  static temp_dir* directory = new temp_dir;
  return directory->path();
}

bool set_up_test_tls()
{
  // Set up again when other tests of the same program have built the
  // process-wide context with other files.
  vorn_throwaway_certificate_files files;
  // Makes the certificate files in the temporary directory, or loads them if present; failing
  // that, TLS cannot be set up.
  if (!vorn_make_or_load_throwaway_certificates(test_tls_directory().c_str(), &files))
    return false;
  const char* trusted = vorn_ssl_get_peer_trust_file();
  // A context already built with this CA file is reused; otherwise the old setup is dropped and
  // rebuilt from these files.
  if (vorn_ssl_context() && trusted && files.ca_file == trusted)
    return true;  // still ours
  vorn_ssl_forget_setup();
  vorn_ssl_add_server_certificate_file(files.certificate_file.c_str());
  vorn_ssl_add_server_private_key_file(files.key_file.c_str());
  vorn_ssl_set_peer_trust_file(files.ca_file.c_str());
  // init_ssl reports success as 1.
  return init_ssl() == 1;
}

void run_world_iteration()
{
  update_clock();
  vorn_server_socket::read_sockets();
  vorn_server_socket::process_sockets_input();
  // Iterations come about every millisecond, but the second tick and remote entry tick run once
  // per clock second.
  if (vorn_server_clock_seconds != last_second) {
    last_second = vorn_server_clock_seconds;
    vorn_server_socket::sockets_second_tick();
    remote_server_entries_tick();
  }
  vorn_server_socket::write_sockets();
}

bool run_world_until(const std::function<bool()>& done, double timeout_seconds)
{
  double deadline = now_seconds() + timeout_seconds;
  // done() is checked before each iteration, so a condition that already holds returns true
  // without iterating.
  while (!done()) {
    if (now_seconds() > deadline)
      return false;
    run_world_iteration();
    poll(nullptr, 0, 1);  // pacing only; the condition decides
  }
  return true;
}

void run_world_for(double seconds)
{
  double end = now_seconds() + seconds;
  while (now_seconds() < end) {
    run_world_iteration();
    poll(nullptr, 0, 1);
  }
}

void empty_world_now()
{
  // Up to 100 rounds, stopping as soon as the world has no sockets left.
  for (int round = 0; round < 100 && vorn_server_socket::world_head(); ++round) {
    for (vorn_server_socket_writeable* s = vorn_server_socket::first_writeable_socket(); s;
         s = vorn_server_socket::next_writeable_socket(s))
      if (s->close_time == 0)
        s->transport_failed("test over");
    for (vorn_server_socket* s = vorn_server_socket::first_listening_socket(); s;
         s = vorn_server_socket::next_listening_socket(s))
      if (s->close_time == 0)
        s->close_time = vorn_server_clock_seconds;
    // Pushes the clock past the delayed-close wait, so the following read and write passes can
    // finish the closes started above.
    vorn_server_clock_seconds += VORN_DELAYED_CLOSE_SECONDS + 1;
    vorn_server_socket::read_sockets();
    vorn_server_socket::write_sockets();
  }
}
