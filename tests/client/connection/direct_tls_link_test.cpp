// The direct TLS text link against a small raw-TLS server run on a thread
// of the test: telnet text both ways without packets or login, tags read as
// text, telnet echo, the keep-alive and both ways of closing.
#include "client_connection.h"
#include "config_files_directory.h"
#include "dconfig.h"
#include "intake_test_clocks.h"
#include "loopback_socket.h"
#include "main_window_session.h"
#include "ssl_socket.h"
#include "vorn_server_socket_filter.h"
#include "temp_dir.h"
#include "test_game_server_process.h"
#include "test_tls_identity.h"
#include "vorn_hint_buttons.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "ansi_display_text.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Accepts one TLS connection, sends a greeting, then keeps what it reads
// until told to close (or the client goes), or closes right behind the
// greeting when asked to.
class raw_tls_server {
public:
  raw_tls_server(const test_tls_identity& identity, const std::string& greeting) : greeting_(greeting)
  {
    context_ = SSL_CTX_new(TLS_server_method());
    use_test_tls_identity(context_, identity);
    listener_ = loopback_listener(1, &port);
    thread_ = std::thread([this] { serve(); });
  }

  ~raw_tls_server()
  {
    close_now = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
    SSL_CTX_free(context_);
  }

  std::string received()
  {
    std::lock_guard<std::mutex> hold(mutex_);
    return received_;
  }

  int port = 0;
  std::atomic<bool> close_now{false};
  std::atomic<bool> close_after_greeting{false};
  std::atomic<bool> closed{false};

private:
  void serve()
  {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0)
      return;
    timeval slice{0, 20000};  // reads wake up to look at close_now
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    SSL* tls = SSL_new(context_);
    SSL_set_fd(tls, fd);
    int accepted = -1;
    while (!close_now && (accepted = SSL_accept(tls)) <= 0 && SSL_get_error(tls, accepted) == SSL_ERROR_WANT_READ)
      ;
    if (accepted == 1) {
      SSL_write(tls, greeting_.data(), static_cast<int>(greeting_.size()));
      if (close_after_greeting)
        close_now = true;
      char buffer[1024];
      while (!close_now) {
        const int n = SSL_read(tls, buffer, sizeof buffer);
        if (n > 0) {
          std::lock_guard<std::mutex> hold(mutex_);
          received_.append(buffer, static_cast<size_t>(n));
        } else if (SSL_get_error(tls, n) != SSL_ERROR_WANT_READ) {
          break;
        }
      }
      SSL_shutdown(tls);
    }
    SSL_free(tls);
    close(fd);
    closed = true;
  }

  SSL_CTX* context_;
  int listener_;
  std::string greeting_;
  std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

class DirectTlsLink : public ::testing::Test {
protected:
  explicit DirectTlsLink(const std::string& greeting = "Hello ;shp;1;ehp; there\n\xff\xfe\x01")
      : server{identity, greeting}
  {
  }

  void SetUp() override
  {
    const std::string ca = config_dir.file("ca.pem");
    ASSERT_TRUE(write_file(ca, identity.ca_certificate_pem));
    begin_main_window_session(config_dir.path(), server.port, ca);
    mw_services().start_connect = [] {};
    window = new vorn_mw();
    window->start_ssl_connect(0);
  }

  void TearDown() override { end_main_window_session(); }

  bool tick_until(const std::function<bool()>& condition) { return ::tick_until(*window, condition); }
  bool display_has(const std::string& text) { return ansi_display_text(*window->main_display).find(text) != std::string::npos; }

  temp_dir config_dir;
  test_tls_identity identity = make_test_tls_identity();
  raw_tls_server server;
  vorn_mw* window = nullptr;
};

TEST_F(DirectTlsLink, CarriesTelnetTextBothWaysWithoutTags)
{
  ASSERT_TRUE(tick_until([this] { return display_has("Hello ;shp;1;ehp; there\n"); }));
  EXPECT_TRUE(tick_until([this] { return window->input_window->line_edit->hidden == 1; }));
  EXPECT_TRUE(window->is_connected());
  window->process_input_command("look", 1, COMMAND_FROM_USER);
  // No identification line on this link: the typed line is the first thing.
  EXPECT_TRUE(tick_until([this] { return server.received() == "look\n"; })) << server.received();

  // The keep-alive: IAC DO 63 on the 31st second.
  ssl_socket* socket = window->game_connection()->get_ssl_socket();
  ASSERT_NE(socket, nullptr);
  // No iteration runs between the calls: the loop's own once-a-second call
  // would add to the count. "look\n" has left, so the queue holds only what
  // the keep-alive writes.
  ssl_socket_keepalive_count = 0;
  for (int i = 0; i < 30; ++i)
    socket->second_tick();
  EXPECT_EQ(socket->accumulator->queue.get_data_size(), 0);
  socket->second_tick();
  EXPECT_EQ(socket->accumulator->queue.get_data_size(), 3);
  EXPECT_TRUE(tick_until([this] { return server.received() == "look\n\xff\xfd\x3f"; }));
}

TEST_F(DirectTlsLink, ServerCloseEndsInTheLoggedOutState)
{
  ASSERT_TRUE(tick_until([this] { return window->is_connected() && window->input_window->line_edit->hidden == 1; }));
  server.close_now = true;
  ASSERT_TRUE(tick_until([this] { return !window->game_connection()->has_ssl_socket(); }));
  EXPECT_TRUE(display_has("Connection to server closed."));
  EXPECT_EQ(window->input_window->line_edit->hidden, 0);
  EXPECT_FALSE(window->is_connected());
}

TEST_F(DirectTlsLink, UserDisconnectEndsInTheLoggedOutState)
{
  ASSERT_TRUE(tick_until([this] { return window->is_connected(); }));
  window->close_connection("Disconnecting.");
  EXPECT_FALSE(window->game_connection()->has_ssl_socket());
  EXPECT_TRUE(display_has("Connection to server closed."));
  EXPECT_TRUE(tick_until([this] { return server.closed.load(); }));
}

// Lines that number themselves, "line 0" to "line 11999", each after a tag
// that this link reads as text: about 250 KB, more than one pass may take.
std::string numbered_lines()
{
  std::string text;
  for (int n = 0; n < 12000; ++n)
    text += ";shp;" + std::to_string(n) + ";ehp;line " + std::to_string(n) + "\n";
  return text;
}

class DirectTlsFlood : public DirectTlsLink {
protected:
  DirectTlsFlood() : DirectTlsLink(numbered_lines()) { server.close_after_greeting = true; }
};

// Every pass ends after its first text run (10 000 bytes), leaving the
// rest of each TLS record (16 KB) in the link's buffer: it comes first in
// the next pass, and every line shows once and in order, all of them before
// the close.
TEST_F(DirectTlsFlood, TheRestOfAPassComesNextOnceAndInOrder)
{
  const intake_clock_for_test clock(window->game_connection()->get_intake_budget(), stepping_pass_clock);
  ASSERT_TRUE(tick_until([this] { return !window->game_connection()->has_ssl_socket(); }));
  const std::string shown = ansi_display_text(*window->main_display);
  ASSERT_NE(shown.find("Connection to server closed."), std::string::npos);
  EXPECT_LT(shown.find(";shp;11999;ehp;line 11999\n"), shown.find("Connection to server closed."));
  EXPECT_EQ(numbers_after(shown, "line"), numbers_up_to(12000)) << "every line once, in order";
  EXPECT_EQ(occurrences(shown, ";ehp;line "), 12000);
  EXPECT_GE(window->game_connection()->get_intake_budget().kept_record().passes_at_bound, 12)
      << "passes ended mid-buffer";
}

// A server whose certificate, though issued by a trusted CA, names another
// host is refused, and the main display says that the certificate was why.
TEST(DirectTlsLinkWrongHost, CertificateForAnotherHostIsRefusedAndToldOnScreen)
{
  temp_dir config_dir;
  test_tls_identity identity = make_test_tls_identity({"elsewhere.example"}, {});
  raw_tls_server server{identity, "never seen\n"};
  const std::string ca = config_dir.file("ca.pem");
  ASSERT_TRUE(write_file(ca, identity.ca_certificate_pem));
  begin_main_window_session(config_dir.path(), server.port, ca);
  mw_services().start_connect = [] {};
  vorn_mw* window = new vorn_mw();
  window->start_ssl_connect(0);
  EXPECT_TRUE(tick_until(*window, [&] { return !window->game_connection()->has_ssl_socket(); }));
  const std::string text = ansi_display_text(*window->main_display);
  EXPECT_NE(text.find("Unable to connect to remote server.\nPlease check your network connection.\n"
                      "The server's certificate could not be verified: "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("never seen"), std::string::npos) << text;
  EXPECT_EQ(text.find("trusted certificates file"), std::string::npos) << text;
  end_main_window_session();
}

// A port bound on loopback but not listening refuses every connect, and stays
// reserved while the socket is open.
TEST(DirectTlsLinkRefused, RefusedConnectEndsInTheLoggedOutState)
{
  int port = 0;
  const int reserved = bound_loopback_socket(&port);
  ASSERT_GE(reserved, 0);
  temp_dir config_dir;
  setenv("TAVLIN_SERVER", ("localhost:" + std::to_string(port)).c_str(), 1);
  DConfig::reset_all_for_tests();
  use_config_files_directory(config_dir.path().c_str());
  DConfig::setup_default_config("");
  reset_mw_services();
  mw_services().start_connect = [] {};
  mw_services().exit_process = [](int) {};
  vorn_mw* window = new vorn_mw();
  window->start_ssl_connect(0);
  EXPECT_TRUE(tick_until(*window, [&] { return !window->game_connection()->has_ssl_socket(); }));
  const std::string text = ansi_display_text(*window->main_display);
  EXPECT_NE(text.find("Unable to connect to remote server.\nPlease check your network connection.\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\nConnection to server closed.\n\n\nTo log in again"), std::string::npos) << text;
  // A closed port is no certificate failure.
  EXPECT_EQ(text.find("certificate"), std::string::npos) << text;
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGED_OUT);
  window->Destroy();
  wxTheApp->ProcessIdle();
  close(reserved);
  reset_mw_services();
  use_config_files_directory(nullptr);
  DConfig::reset_all_for_tests();
  unsetenv("TAVLIN_SERVER");
}

}  // namespace

namespace {

// Starts both kinds of connect with TAVLIN_SERVER set to `value` and finds
// each refused with the reason, the value as `shown`, and the window logged
// out.
void refuse_every_connect(const char* value, const char* shown)
{
  temp_dir config_dir;
  setenv("TAVLIN_SERVER", value, 1);
  DConfig::reset_all_for_tests();
  use_config_files_directory(config_dir.path().c_str());
  DConfig::setup_default_config("");
  reset_mw_services();
  mw_services().exit_process = [](int) {};
  vorn_mw* window = new vorn_mw();  // the first connect
  window->start_ssl_connect(0);
  const std::string text = ansi_display_text(*window->main_display);
  const std::string refusal =
      std::string("Connecting to server...\n\n\nTAVLIN_SERVER '") + shown +
      "' is not a valid host:port (for example localhost:3020): not connecting.\n\nTo log in again, type 'connect' "
      "or use the File / Connect menu option.\n";
  const size_t first = text.find(refusal);
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(refusal, first + 1), std::string::npos) << text;
  EXPECT_FALSE(window->game_connection()->has_packet_link());
  EXPECT_FALSE(window->game_connection()->has_ssl_socket());
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGED_OUT);
  const vorn_hint_buttons& hints = *window->hint_buttons;
  EXPECT_STREQ(hints.button(1)->label(), "Connect");
  EXPECT_STREQ(hints.button(12)->label(), "Quit");
  EXPECT_TRUE(hints.button(1)->IsShown());
  EXPECT_TRUE(hints.button(12)->IsShown());
  window->Destroy();
  wxTheApp->ProcessIdle();
  reset_mw_services();
  use_config_files_directory(nullptr);
  DConfig::reset_all_for_tests();
  unsetenv("TAVLIN_SERVER");
}

// A TAVLIN_SERVER that is no host:port stops both kinds of connect with a
// message, instead of connecting to the default server, and leaves the
// window logged out like any other failed start: the reason, the hint to
// log in again and the Connect and Quit buttons. The value is quoted: it
// can neither reach the display's escape codes nor start a line.
TEST(MalformedServerVariable, EveryConnectIsRefusedWithTheReason)
{
  struct row {
    const char* value;
    const char* shown;
  };
  const row rows[] = {
      {"nowhere:", "nowhere:"},
      {"\x1b[2J\x1b[31mred:1\nforged", "\\x1b[2J\\x1b[31mred:1\\x0aforged"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.shown);
    refuse_every_connect(r.value, r.shown);
  }
}

}  // namespace
