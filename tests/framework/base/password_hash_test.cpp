/*
 * Tests the stored password hash form "version:length:salt:hash". The hash is the SHA-256 hex
 * digest of "length:salt:password", cut to the declared length, which is written in hex. These
 * tests check the functions against each other: making a hash, checking a password, splitting it
 * into the h1 header and the final hash, and regenerating the final hash from h1. They also check
 * the warnings logged for malformed input, the common-password table, the acceptability rule, and
 * the text-equality helper.
 */
#include "vorn_common_passwords.h"
#include "vorn_password_hash.h"
#include "vorn_sha256.h"

#include "log_capture.h"
#include "quoted_server_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Copies the fixed-string result into a std::string so the tests can compare and concatenate it.
std::string made_hash(const char* salt, const char* password)
{
  vorn_fixed_string out;
  vorn_password_make_hash(&out, salt, password);
  return out.text;
}

std::string hex_of(const std::string& text)
{
  // Room for the 64 hex digits of a SHA-256 digest plus the terminator.
  char out[65];
  vorn_sha256_hex(out, text.c_str());
  return out;
}

TEST(PasswordHash, MadeHashHasTheStoredFormat)
{
  std::string full = made_hash("s4lt", "correct horse");
  // "20" is hex for the 32 digits kept. A null salt or password appears as "(null)" both in the
  // header and in the text that is hashed.
  EXPECT_EQ("00:20:s4lt:" + hex_of("20:s4lt:correct horse").substr(0, 32), full);
  EXPECT_EQ("00:20:(null):" + hex_of("20:(null):(null)").substr(0, 32), made_hash(nullptr, nullptr));
}

TEST(PasswordHash, CheckAcceptsOnlyTheRightPassword)
{
  std::string full = made_hash("s4lt", "correct horse");
  EXPECT_EQ(1, vorn_check_password_hash(full.c_str(), "correct horse"));
  EXPECT_EQ(0, vorn_check_password_hash(full.c_str(), "correct horsf"));
  EXPECT_EQ(0, vorn_check_password_hash(full.c_str(), "Correct horse"));
  EXPECT_EQ(0, vorn_check_password_hash(full.c_str(), "correct horse "));

  std::string upper = full;
  // Finds the first letter among the hash digits and uppercases it. The comparison is
  // case-sensitive, so an uppercase hex digit must be refused.
  size_t last = upper.find_last_of(':') + 1;
  while (!isalpha(static_cast<unsigned char>(upper[last])))
    ++last;
  upper[last] = static_cast<char>(toupper(upper[last]));
  EXPECT_EQ(0, vorn_check_password_hash(upper.c_str(), "correct horse"));
}

TEST(PasswordHash, CheckReadsEitherCaseInTheLengthField)
{
  // A reference with a 31-character hash written with "1f" and "1F".
  std::string hash = hex_of("1f:salt:pw").substr(0, 31);
  // The length field is hashed exactly as written, so "1f" and "1F" give different digests, and
  // both must check.
  EXPECT_EQ(1, vorn_check_password_hash(("00:1f:salt:" + hash).c_str(), "pw"));
  hash = hex_of("1F:salt:pw").substr(0, 31);
  EXPECT_EQ(1, vorn_check_password_hash(("00:1F:salt:" + hash).c_str(), "pw"));
}

TEST(PasswordHash, CheckRefusesBadReferencesWithTheirWarning)
{
  std::string good_hash = hex_of("20:s:pw").substr(0, 32);
  // Each reference is refused with its own warning. The cases are: a trailing colon, a missing
  // salt field, a version or length field not two characters wide, a version other than 00, and a
  // declared length of 0x1F against 32 real digits.
  struct row {
    std::string reference;
    const char* warning;
  } rows[] = {
      {"00:20:s:" + good_hash + ":", "got malformed reference input '00:20:s:"},
      {"00:20:" + good_hash, "got malformed reference input"},
      {"0:20:s:" + good_hash, "got bad version or length field in reference input"},
      {"00:200:s:" + good_hash, "got bad version or length field in reference input"},
      {"01:20:s:" + good_hash, "got bad version for reference input '01:20:s:"},
      {"00:1F:s:" + good_hash, "declared length of 31 did not match real length of 32 for reference input '00:1F"},
      // A zero length would match every password.
      {"00:00:s:", "got zero declared length in reference input '00:00:s:'"},
  };
  for (const row& r : rows) {
    log_capture log;
    EXPECT_EQ(0, vorn_check_password_hash(r.reference.c_str(), "pw")) << r.reference;
    EXPECT_TRUE(log.contains(std::string("Warning in vorn_check_password_hash(), ") + r.warning))
        << r.reference << "\n" << log.text();
  }
}

TEST(PasswordHash, CheckRefusesEmptyInputsQuietly)
{
  // Null or empty references and passwords are refused without writing any log line.
  log_capture log;
  std::string full = made_hash("s", "pw");
  EXPECT_EQ(0, vorn_check_password_hash(nullptr, "pw"));
  EXPECT_EQ(0, vorn_check_password_hash("", "pw"));
  EXPECT_EQ(0, vorn_check_password_hash(full.c_str(), nullptr));
  EXPECT_EQ(0, vorn_check_password_hash(full.c_str(), ""));
  EXPECT_EQ("", log.text());
}

TEST(PasswordHash, DeclaredLengthAboveTheDigestNeverMatches)
{
  // 0x41 is 65 characters, one more than a SHA-256 hex digest, so the check fails even though the
  // declared and real lengths agree.
  std::string hash(0x41, 'a');
  std::string reference = "00:41:s:" + hash;
  EXPECT_EQ(0, vorn_check_password_hash(reference.c_str(), "pw"));
}

TEST(PasswordHash, HeaderAndFinalHashRegenerateFromThePassword)
{
  std::string full = made_hash("pepper", "open sesame");
  vorn_fixed_string h1, final_hash, again;
  ASSERT_EQ(1, vorn_password_extract_h1_header(&h1, full.c_str()));
  ASSERT_EQ(1, vorn_password_extract_final_hash(&final_hash, full.c_str()));
  EXPECT_STREQ("00:20:pepper", h1.text);
  // h1 is everything before the last colon and the final hash is everything after it, so joining
  // them with a colon gives back the stored text.
  EXPECT_EQ(full, std::string(h1.text) + ":" + final_hash.text);
  ASSERT_EQ(1, vorn_password_regenerate_final_hash_from_h1(&again, h1.text, "open sesame"));
  EXPECT_STREQ(final_hash.text, again.text);

  vorn_fixed_string wrong;
  // Changing one letter of the password gives a different final hash.
  ASSERT_EQ(1, vorn_password_regenerate_final_hash_from_h1(&wrong, h1.text, "open sesamE"));
  EXPECT_STRNE(final_hash.text, wrong.text);
}

TEST(PasswordHash, RegenerateRefusesBadHeaders)
{
  // A server's field: quoted in the warning.
  const std::string long_h1 = "00:20:s:" + numbered_text(5000);
  // The warning names the check function, even though regenerate is the caller.
  const std::string long_h1_message =
      "Warning in vorn_check_password_hash(), got malformed h1 input '" + log_quoted(long_h1) + "'\n";
  struct row {
    const char* h1;
    const char* password;
    const char* message;
  } rows[] = {
      {nullptr, "pw", "Error in vorn_password_regenerate_final_hash_from_h1(), NULL h1."},
      {"00:20:s", nullptr, "Error in vorn_password_regenerate_final_hash_from_h1(), NULL password."},
      {"", "pw", "Warning in vorn_check_password_hash(), got malformed h1 input ''"},
      {"00:20:s:x", "pw", "Warning in vorn_check_password_hash(), got malformed h1 input '00:20:s:x'"},
      {"000:20:s", "pw", "Warning in vorn_check_password_hash(), got bad version or length field in h1 input"},
      {"02:20:s", "pw", "Warning in vorn_check_password_hash(), got bad version for h1 input '02:20:s'"},
      {"00:00:s", "pw", "Warning in vorn_check_password_hash(), got zero declared length in h1 input '00:00:s'"},
      {long_h1.c_str(), "pw", long_h1_message.c_str()},
  };
  for (const row& r : rows) {
    log_capture log;
    vorn_fixed_string out;
    EXPECT_EQ(0, vorn_password_regenerate_final_hash_from_h1(&out, r.h1, r.password));
    // The output is emptied on every refusal, not left holding partial text.
    EXPECT_EQ(0, out.length);
    EXPECT_TRUE(log.contains(r.message)) << (r.h1 ? r.h1 : "NULL") << "\n" << log.text();
  }
}

TEST(PasswordHash, ExtractRefusesMalformedInput)
{
  struct row {
    const char* full_hash;
    const char* h1_message;
    const char* final_message;
  } rows[] = {
      {nullptr, "Error in vorn_password_extract_h1_header(), NULL full_hash.",
       "Error in vorn_password_extract_final_hash(), NULL full_hash."},
      {"nocolon", "Error in vorn_password_extract_h1_header(), malformed full_hash.",
       "Error in vorn_password_extract_final_hash(), malformed full_hash."},
      {":onlyleading", "Error in vorn_password_extract_h1_header(), malformed full_hash.",
       "Error in vorn_password_extract_final_hash(), malformed full_hash."},
  };
  for (const row& r : rows) {
    log_capture log;
    vorn_fixed_string out;
    EXPECT_EQ(0, vorn_password_extract_h1_header(&out, r.full_hash));
    EXPECT_EQ(0, vorn_password_extract_final_hash(&out, r.full_hash));
    EXPECT_TRUE(log.contains(r.h1_message)) << log.text();
    EXPECT_TRUE(log.contains(r.final_message)) << log.text();
  }
  // Nothing after the last ':' is a missing hash, reported without a message.
  log_capture log;
  vorn_fixed_string out;
  // A trailing colon with no hash returns 0 without a log line, unlike the malformed cases above.
  EXPECT_EQ(0, vorn_password_extract_final_hash(&out, "00:20:s:"));
  EXPECT_EQ("", log.text());
}

TEST(PasswordHash, CommonPasswordTable)
{
  std::set<std::string> seen;
  // Each entry must be at least six characters, unique, and rejected by the acceptability check.
  // Together with the count below, this pins the table's contents.
  for (const char* entry : vorn_common_passwords) {
    ASSERT_NE(nullptr, entry);
    EXPECT_GE(strlen(entry), 6u) << entry;
    EXPECT_TRUE(seen.insert(entry).second) << "twice: " << entry;
    EXPECT_EQ(0, vorn_password_is_acceptable(entry)) << entry;
  }
  EXPECT_EQ(116u, seen.size());
}

TEST(PasswordHash, AcceptableAsksForSixCharactersAndAnUncommonText)
{
  // Fewer than six characters are refused: "x7#Qz" has five. Table matches are exact and
  // case-sensitive, so "Password" and "password " pass.
  struct row {
    const char* password;
    int acceptable;
  } rows[] = {
      {nullptr, 0}, {"", 0}, {"a", 0}, {"x7#Qz", 0}, {"x7#Qz!", 1},
      {"password", 0}, {"Password", 1}, {"passworD", 1}, {"password ", 1}, {"qwerty", 0}, {"QWERTY", 1},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.acceptable, vorn_password_is_acceptable(r.password)) << (r.password ? r.password : "NULL");
}

TEST(PasswordHash, HashTextsEqual)
{
  // Equality requires the same length and the same case. Null never equals anything, not even the
  // empty string.
  struct row {
    const char* a;
    const char* b;
    int equal;
  } rows[] = {
      {"abc", "abc", 1}, {"", "", 1},     {"abc", "abd", 0}, {"abc", "ab", 0},
      {"ab", "abc", 0},  {nullptr, "", 0}, {"", nullptr, 0}, {"ABC", "abc", 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.equal, vorn_hash_texts_equal(r.a, r.b)) << (r.a ? r.a : "NULL") << " / " << (r.b ? r.b : "NULL");
}

}  // namespace
