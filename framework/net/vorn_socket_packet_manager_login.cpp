// The three-way login of the packet manager, in both roles.

#include "vorn_fixed_string.h"
#include "vorn_secure_random.h"
#include "vorn_log.h"
#include "vorn_login_proof.h"
#include "vorn_password_hash.h"
#include "vorn_sha256.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_manager.h"

#include <cstdio>
#include <cstring>

// The two tags keep the proofs apart: the same nonce, user and hash give a different proof in each
// direction.
const char vorn_login_server_proof_tag[] = "vsrv";
const char vorn_login_client_proof_tag[] = "vclnt";

namespace {

enum { LINE_SIZE = 1000 };  // received login lines: up to 999 characters

// The only full-hash header the client accepts: a server asking for a
// shorter hash would weaken every proof made from it.
const char accepted_hash_header[] = "00:20:";

void login_warning(const char* text) { log_string(text, VORN_LOG_WARNING, VORN_FAC_NETWORK); }

// A received line, wiped when it goes out of scope.
struct login_line {
  char text[LINE_SIZE];
  // Starts empty, so a line that is never read is an empty string.
  login_line() { text[0] = 0; }
  ~login_line() { vorn_wipe(text, sizeof text); }
  // A line that cannot be read becomes empty rather than keeping partial text.
  void read(vorn_socket_packet_buffer* packet)
  {
    if (!packet->get_line(text, sizeof text))
      text[0] = 0;
  }
};

// Temporary texts holding salts, hashes and proofs are wiped on every exit path by this
// destructor.
struct wiped_text : vorn_fixed_string {
  ~wiped_text() { vorn_wipe(text, sizeof text); }
};

}  // namespace

// The nonce is built in a wiped temporary and then set; without a random source it returns 0 and
// client_nonce is left as it was.
int vorn_socket_packet_manager::make_client_nonce()
{
  wiped_text fresh;
  if (!vorn_secure_random_base32_append(&fresh, VORN_LOGIN_NONCE_LENGTH))
    return 0;
  set_client_nonce(fresh.text);
  return 1;
}

// Same as make_client_nonce, for the server's nonce.
int vorn_socket_packet_manager::make_server_nonce()
{
  wiped_text fresh;
  if (!vorn_secure_random_base32_append(&fresh, VORN_LOGIN_NONCE_LENGTH))
    return 0;
  set_server_nonce(fresh.text);
  return 1;
}

void vorn_socket_packet_manager::start_client_auth(const char* user, const char* pass, int mode)
{
  // Credentials and role are stored before the nonce is made, so a failure below can wipe them and
  // report through the client callback.
  set_username(user);
  set_password(pass);
  password_mode = mode;
  client_role = 1;
  auth_ticks = 0;
  // The state is set before the packet leaves, so the server's type-3 answer is accepted from the
  // start.
  login_state = VORN_LOGIN_AWAITING_RESPONSE;
  expected_auth_type = VORN_PACKET_AUTH_RESPONSE;
  if (!make_client_nonce()) {
    log_string("Error in vorn_socket_packet_manager::start_client_auth(), no random source for the nonce.",
               VORN_LOG_CRITICAL, VORN_FAC_NETWORK);
    client_auth_failure("no random source");
    return;
  }
  // Payload: the 16-character client nonce, a newline, then the user name, which the server reads
  // back as two lines.
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(VORN_PACKET_AUTH_NONCE);
  packet->add_string(client_nonce);
  packet->add_byte('\n');
  packet->add_string(username);
  send_packet(packet);
}

// The server sends nothing yet: its nonce waits for the client's type-2 packet and goes out only
// in the type-3 answer.
void vorn_socket_packet_manager::start_server_auth()
{
  client_role = 0;
  auth_ticks = 0;
  login_state = VORN_LOGIN_AWAITING_NONCE;
  expected_auth_type = VORN_PACKET_AUTH_NONCE;
  if (!make_server_nonce()) {
    log_string("Error in vorn_socket_packet_manager::start_server_auth(), no random source for the nonce.",
               VORN_LOG_CRITICAL, VORN_FAC_NETWORK);
    server_auth_failure("no random source");
  }
}

void vorn_socket_packet_manager::handle_incoming_auth_packet(vorn_socket_packet_buffer* packet)
{
  int type = packet->get_type();
  char line[200];
  // Types are checked only while a login step is expected; a wrong type ends the login through the
  // failure callback of the role.
  if (expected_auth_type == VORN_PACKET_AUTH_NONCE || expected_auth_type == VORN_PACKET_AUTH_RESPONSE ||
      expected_auth_type == VORN_PACKET_AUTH_PROOF) {
    if (type != expected_auth_type) {
      snprintf(line, sizeof line,
               "Error in vorn_socket_packet_manager::handle_incoming_packet(), got packet type %d, expected %d, "
               "on unauthenticated channel.",
               type, expected_auth_type);
      login_warning(line);
      auth_failure("bad auth packet");
      return;
    }
    // type already equals expected_auth_type here, so the branch matches the step the login is at.
    if (type == VORN_PACKET_AUTH_NONCE)
      handle_incoming_auth_nonce(packet);
    else if (type == VORN_PACKET_AUTH_RESPONSE)
      handle_incoming_auth_response(packet);
    else
      try_finish_3way_handshake(packet);
    return;
  }
  // Any other expected type, such as 0, ends the login as unknown.
  snprintf(line, sizeof line,
           "Error in vorn_socket_packet_manager::handle_incoming_packet(), got packet type %d on unauthenticated "
           "channel.",
           type);
  login_warning(line);
  auth_failure("unknown auth packet");
}

void vorn_socket_packet_manager::handle_incoming_auth_nonce(vorn_socket_packet_buffer* packet)
{
  // Server side: without a username callback no answer could ever be made, so the login fails at
  // once.
  if (!incoming_username_callback) {
    login_warning("Error in vorn_socket_packet_manager::handle_incoming_auth_nonce(), callback was NULL.");
    auth_failure("no nonce callback");
    return;
  }
  login_line nonce, user;
  nonce.read(packet);
  user.read(packet);
  // Cuts the nonce to 16 characters; LINE_SIZE keeps that index in range.
  nonce.text[VORN_LOGIN_NONCE_LENGTH] = 0;
  set_client_nonce(nonce.text);
  // The answer (a send_nonce_response form) or a failure comes from the
  // callback; this manager is not touched after it.
  incoming_username_callback(callback_context, user.text);
}

// Mode 0 answer: a fresh 16-character salt, and as hash the hex SHA-256 of salt followed by
// password, the same formula the client uses in mode 0.
void vorn_socket_packet_manager::send_nonce_response_password(const char* user, const char* pass)
{
  wiped_text salt;
  if (!vorn_secure_random_base32_append(&salt, VORN_LOGIN_NONCE_LENGTH)) {
    log_string("Error in vorn_socket_packet_manager::send_nonce_response_password(), no random source.",
               VORN_LOG_CRITICAL, VORN_FAC_NETWORK);
    auth_failure("no random source");
    return;
  }
  wiped_text salted;
  salted.append(salt.text);
  salted.append(pass);
  char hash[VORN_SHA256_HEX_CHARS + 1];
  vorn_sha256_hex(hash, salted.text);
  send_nonce_response(user, salt.text, hash);
  // The hash has already been passed to send_nonce_response, which stores it through
  // set_password_hash.
  vorn_wipe(hash, sizeof hash);
}

// Mode 1 answer: the h1 header of the stored full hash goes out as the salt, and its final hash
// serves as the password hash, so only the full hash is needed here.
void vorn_socket_packet_manager::send_nonce_response_hpass(const char* user, const char* full_hash)
{
  wiped_text header, final_hash;
  // Both parts must be extracted; either failure ends the login.
  if (!vorn_password_extract_h1_header(&header, full_hash)) {
    login_warning(
        "Error in vorn_socket_packet_manager::send_nonce_response_hpass(), password salt in wrong format.");
    auth_failure("password salt in wrong format");
    return;
  }
  if (!vorn_password_extract_final_hash(&final_hash, full_hash)) {
    login_warning("Error in vorn_socket_packet_manager::send_nonce_response_hpass(), password hash extract failed.");
    auth_failure("password hash extract failed");
    return;
  }
  send_nonce_response(user, header.text, final_hash.text);
}

// The server proof binds the client's nonce, the user and the password hash under "vsrv"; the
// server's own nonce goes out so the client can bind it into its proof.
void vorn_socket_packet_manager::send_nonce_response(const char* user, const char* salt, const char* hash)
{
  set_username(user);
  set_password_hash(hash);
  wiped_text proof;
  vorn_login_make_proof(&proof, vorn_login_server_proof_tag, client_nonce, username, password_hash);
  vorn_socket_packet_buffer* packet = vorn_socket_packet_buffer_new(VORN_PACKET_AUTH_RESPONSE);
  packet->add_string(server_nonce);
  packet->add_byte('\n');
  packet->add_string(salt);
  packet->add_byte('\n');
  packet->add_string(proof.text);
  send_packet(packet);
  // The state moves on only after the answer is queued; the client's type-4 proof is the next
  // packet accepted.
  login_state = VORN_LOGIN_AWAITING_PROOF;
  expected_auth_type = VORN_PACKET_AUTH_PROOF;
}

// Recomputes the proof the server should have sent and compares it with the received text; returns
// non-zero on a match.
int vorn_socket_packet_manager::check_server_proof(const char* received)
{
  wiped_text expected;
  vorn_login_make_proof(&expected, vorn_login_server_proof_tag, client_nonce, username, password_hash);
  return vorn_hash_texts_equal(expected.text, received);
}

void vorn_socket_packet_manager::handle_incoming_auth_response(vorn_socket_packet_buffer* packet)
{
  login_line nonce, salt, proof;
  nonce.read(packet);
  salt.read(packet);
  proof.read(packet);
  // The same 16-character cut as on the server side.
  nonce.text[VORN_LOGIN_NONCE_LENGTH] = 0;
  set_server_nonce(nonce.text);

  wiped_text hash;
  // Mode 1: the salt must begin with "00:20:", and the final hash is regenerated from that header
  // and the plain password. Any other mode uses hex SHA-256 of salt plus password.
  if (password_mode == 1) {
    if (strncmp(salt.text, accepted_hash_header, sizeof accepted_hash_header - 1) != 0 ||
        !vorn_password_regenerate_final_hash_from_h1(&hash, salt.text, password)) {
      log_string("Error in vorn_socket_packet_manager::handle_incoming_auth_response(), bad password hash field.",
                 VORN_LOG_BAD_CALL, VORN_FAC_SERVER_SOCKET);
      auth_failure("Bad Password Hash");
      return;
    }
  } else {
    wiped_text salted;
    salted.append(salt.text);
    salted.append(password);
    char hex[VORN_SHA256_HEX_CHARS + 1];
    vorn_sha256_hex(hex, salted.text);
    hash.append(hex);
    vorn_wipe(hex, sizeof hex);
  }
  set_password_hash(hash.text);

  // The server must prove the same hash first; on a mismatch the login fails before the client
  // sends any proof of its own.
  if (!check_server_proof(proof.text)) {
    auth_failure("Invalid Login");
    return;
  }
  wiped_text client_proof;
  // The client proof binds the server's nonce under "vclnt", so it differs from the server proof
  // even for equal inputs.
  vorn_login_make_proof(&client_proof, vorn_login_client_proof_tag, server_nonce, username, password_hash);
  vorn_socket_packet_buffer* answer = vorn_socket_packet_buffer_new(VORN_PACKET_AUTH_PROOF);
  answer->add_string(client_proof.text);
  send_packet(answer);
  // The client treats the login as done once its proof is queued; no confirmation packet follows
  // from the server.
  expected_auth_type = 0;
  // username is passed even though the call wipes it; the copy made inside keeps the name.
  report_client_auth_success(username);
}

// Final server step: a mismatch fails the login, and so does an empty or unreadable line.
void vorn_socket_packet_manager::try_finish_3way_handshake(vorn_socket_packet_buffer* packet)
{
  login_line received;
  received.read(packet);
  wiped_text expected;
  vorn_login_make_proof(&expected, vorn_login_client_proof_tag, server_nonce, username, password_hash);
  if (!vorn_hash_texts_equal(expected.text, received.text)) {
    login_warning("Error in vorn_socket_packet_manager::try_finish_3way_handshake(), bad hash compare.");
    auth_failure("3way hash fail");
    return;
  }
  report_server_auth_success(username);
}

void vorn_socket_packet_manager::report_client_auth_success(const char* user)
{
  // The name is copied before wipe_credentials because user may point at this manager's own
  // username buffer, as it does from both success paths.
  char name[VORN_LOGIN_TEXT_SIZE];
  snprintf(name, sizeof name, "%s", user ? user : "");
  wipe_credentials();
  // The state is final before the callback, which may destroy the manager; nothing follows the
  // callback.
  login_state = VORN_LOGIN_SUCCEEDED;
  expected_auth_type = 0;
  if (client_auth_success_callback)
    client_auth_success_callback(callback_context, name);
  else
    login_warning("Error in vorn_socket_packet_manager::report_client_auth_success(), callback was NULL.");
}

void vorn_socket_packet_manager::report_server_auth_success(const char* user)
{
  // The same copy-before-wipe as on the client path.
  char name[VORN_LOGIN_TEXT_SIZE];
  snprintf(name, sizeof name, "%s", user ? user : "");
  wipe_credentials();
  login_state = VORN_LOGIN_SUCCEEDED;
  expected_auth_type = 0;
  if (server_auth_success_callback)
    server_auth_success_callback(callback_context, name);
  else
    login_warning("Error in vorn_socket_packet_manager::report_server_auth_success(), callback was NULL.");
}

// Credentials are wiped and the state made terminal before the callback, which may destroy the
// manager; without a callback the failure is only logged.
void vorn_socket_packet_manager::client_auth_failure(const char* reason)
{
  wipe_credentials();
  login_state = VORN_LOGIN_FAILED;
  expected_auth_type = 0;
  if (client_auth_failure_callback)
    client_auth_failure_callback(callback_context, reason);
  else
    login_warning("Error in vorn_socket_packet_manager::client_auth_failure(), callback was NULL.");
}

// The server counterpart of client_auth_failure, with the same order of steps.
void vorn_socket_packet_manager::server_auth_failure(const char* reason)
{
  wipe_credentials();
  login_state = VORN_LOGIN_FAILED;
  expected_auth_type = 0;
  if (server_auth_failure_callback)
    server_auth_failure_callback(callback_context, reason);
  else
    login_warning("Error in vorn_socket_packet_manager::server_auth_failure(), callback was NULL.");
}

// client_role picks the callback: it is 1 after start_client_auth, and 0 after start_server_auth
// or construction.
void vorn_socket_packet_manager::auth_failure(const char* reason)
{
  if (client_role)
    client_auth_failure(reason);
  else
    server_auth_failure(reason);
}

void vorn_socket_packet_manager::second_tick()
{
  vorn_lifetime_watch watch(watches_);
  // Transactions age first; if a transaction callback destroyed the manager, the login is left
  // untouched.
  age_pending_transactions(watch);
  if (watch.destroyed)
    return;
  // Ticks count only while a login runs, including while a server waits for its username callback
  // to answer.
  if (!login_in_progress())
    return;
  // auth_ticks starts at 0 in both start functions, so the 15th tick after the start fails the
  // login.
  if (++auth_ticks >= VORN_LOGIN_TIMEOUT_TICKS)
    auth_failure("authentication timeout");
}
