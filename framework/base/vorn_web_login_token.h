#pragma once
// The web login token the game server hands out after login: a name, a
// public key by which the web site finds the token, and a private key that
// never leaves the client (it is only hashed). From it, web paths that prove
// to the site that they come from the token's holder. GUI thread only.

#include "vorn_fixed_string.h"

// Stores the three texts only when all are given and non-empty; otherwise
// the token is left empty.
void vorn_client_set_web_login_token(const char* name, const char* public_key, const char* private_key);
void vorn_client_clear_web_login_token();
const char* vorn_client_get_web_login_name();
// Appends "session/" public "/" proof "/" nonce "/" name; 0 with nothing
// appended when there is no token (or no random nonce could be had).
int vorn_client_build_web_session_path(vorn_fixed_string* out);
