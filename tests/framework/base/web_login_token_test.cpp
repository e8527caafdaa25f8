/*
 * Checks the web login token: storing a name with public and private keys, building a session path
 * that proves the private key without holding it, refusing incomplete tokens, and clearing. It
 * also checks the random base32 text generator. The token is shared state, so the fixture clears
 * it after every test.
 */
#include "vorn_secure_random.h"
#include "vorn_sha256.h"
#include "vorn_web_login_token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct web_token : ::testing::Test {
  ~web_token() override { vorn_client_clear_web_login_token(); }
};

TEST_F(web_token, PathProvesTheHolderWithAFreshNonce)
{
  vorn_client_set_web_login_token("Aldric", "pub42", "s3cret");
  EXPECT_STREQ("Aldric", vorn_client_get_web_login_name());

  vorn_fixed_string first("https://site/"), second;
  ASSERT_EQ(1, vorn_client_build_web_session_path(&first));
  ASSERT_EQ(1, vorn_client_build_web_session_path(&second));

  std::string path = first.text;
  const std::string head = "https://site/session/pub42/";
  // Layout: head, a 12-character proof, '/', a 12-character nonce, '/', then the 6 letters of
  // "Aldric".
  ASSERT_EQ(head.size() + 12 + 1 + 12 + 1 + 6, path.size()) << path;
  EXPECT_EQ(head, path.substr(0, head.size()));
  std::string proof = path.substr(head.size(), 12);
  std::string nonce = path.substr(head.size() + 13, 12);
  EXPECT_EQ("/Aldric", path.substr(head.size() + 25));
  EXPECT_EQ('/', path[head.size() + 12]);
  EXPECT_EQ(std::string::npos, proof.find_first_not_of("0123456789abcdef")) << proof;
  EXPECT_EQ(std::string::npos, nonce.find_first_not_of("0123456789abcdefghijklmnopqrstuv")) << nonce;
  char hex[65];
  // The proof is the first 12 hex digits of SHA-256 over "s3cret:" and the nonce, so making it
  // takes the private key.
  vorn_sha256_hex(hex, ("s3cret:" + nonce).c_str());
  EXPECT_EQ(std::string(hex, 12), proof);
  EXPECT_EQ(std::string::npos, path.find("s3cret"));

  std::string other = second.text;
  EXPECT_NE(path.substr(13), other);
  EXPECT_NE(path.substr(path.size() - 19), other.substr(other.size() - 19));  // another nonce
}

TEST_F(web_token, IncompleteTokenStoresNothing)
{
  struct row {
    const char *name, *public_key, *private_key;
  } rows[] = {
      {"n", "", "k"}, {"n", nullptr, "k"}, {"", "p", "k"}, {"n", "p", ""}, {nullptr, "p", "k"},
  };
  for (const row& r : rows) {
    // A full token is stored first, so each row also shows that an incomplete token drops what was
    // stored.
    vorn_client_set_web_login_token("old", "old", "old");
    vorn_client_set_web_login_token(r.name, r.public_key, r.private_key);
    EXPECT_STREQ("", vorn_client_get_web_login_name());
    vorn_fixed_string out;
    EXPECT_EQ(0, vorn_client_build_web_session_path(&out));
    EXPECT_EQ(0, out.length);
  }
}

TEST_F(web_token, ClearForgetsTheToken)
{
  vorn_client_set_web_login_token("n", "p", "k");
  vorn_client_clear_web_login_token();
  vorn_fixed_string out;
  EXPECT_EQ(0, vorn_client_build_web_session_path(&out));
  EXPECT_STREQ("", vorn_client_get_web_login_name());
}

TEST(SecureRandom, Base32TextUsesTheWholeAlphabet)
{
  vorn_fixed_string out;
  ASSERT_EQ(1, vorn_secure_random_base32_append(&out, 2000));
  ASSERT_EQ(2000, out.length);
  std::string seen;
  for (int i = 0; i < out.length; ++i) {
    char c = out.text[i];
    ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'v')) << c;
    if (seen.find(c) == std::string::npos)
      seen += c;
  }
  // 2000 draws miss one of 32 characters with probability about 32 * e^-62.
  EXPECT_EQ(32u, seen.size());
  // A zero count still succeeds and appends nothing.
  EXPECT_EQ(1, vorn_secure_random_base32_append(&out, 0));
  EXPECT_EQ(2000, out.length);
}

}  // namespace
