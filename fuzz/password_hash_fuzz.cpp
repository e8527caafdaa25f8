// Feeds arbitrary stored hashes and passwords to the password-hash check and
// the h1 regeneration: no crash, no read outside the texts, and a reference
// with a declared length of zero is never accepted.
#include "vorn_log.h"
#include "vorn_password_hash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Keep the warnings of malformed input out of the fuzzer's output.
  disable_log_hook();
  // reference NUL password: two exact-size copies.
  const uint8_t* split = static_cast<const uint8_t*>(memchr(data, 0, size));
  size_t reference_length = split ? static_cast<size_t>(split - data) : size;
  size_t password_length = split ? size - reference_length - 1 : 0;
  char* reference = static_cast<char*>(malloc(reference_length + 1));
  memcpy(reference, data, reference_length);
  reference[reference_length] = 0;
  char* password = static_cast<char*>(malloc(password_length + 1));
  if (password_length)
    memcpy(password, split + 1, password_length);
  password[password_length] = 0;

  int accepted = vorn_check_password_hash(reference, password);
  if (accepted && strncmp(reference, "00:00:", 6) == 0)
    abort();
  static vorn_fixed_string out;
  out.clear();
  vorn_password_regenerate_final_hash_from_h1(&out, reference, password);
  out.clear();
  vorn_password_extract_h1_header(&out, reference);
  out.clear();
  vorn_password_extract_final_hash(&out, reference);

  free(password);
  free(reference);
  return 0;
}
