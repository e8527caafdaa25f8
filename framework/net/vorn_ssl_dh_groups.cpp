// The DH object interface is deprecated in OpenSSL 3 but is what the
// temporary-DH callback hands back.
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include "vorn_ssl_dh_groups.h"

#include <openssl/dh.h>

#include <openssl/bn.h>

namespace {

// The supported lengths in ascending order. A length's index in this table is also its cache slot,
// so the table and the cache must keep the same order and size.
const int key_lengths[] = {512, 768, 1024, 1536, 2048, 3072, 4096};
// Derived from the table: 7 groups.
enum { GROUP_COUNT = sizeof key_lengths / sizeof key_lengths[0] };

// A 512-bit safe prime of our own; the longer groups are the standard
// published ones that the crypto library carries.
const unsigned char prime_512[] = {
    0xa3, 0xfb, 0x78, 0xd7, 0x6f, 0x8b, 0x2e, 0xf6, 0xa4, 0xe5, 0x6d, 0x24, 0x2a, 0xe8, 0xd8, 0x3d,
    0x65, 0x8f, 0x0c, 0x4d, 0x79, 0x9a, 0xb5, 0x5b, 0xdf, 0x6b, 0x08, 0x6a, 0x61, 0xec, 0xc0, 0x09,
    0x8f, 0x5a, 0x40, 0x56, 0xb6, 0xe0, 0xc8, 0x7e, 0xe2, 0x25, 0x71, 0x60, 0xbb, 0x6e, 0xd3, 0x9a,
    0xea, 0x4b, 0x36, 0x2a, 0x51, 0xfa, 0x25, 0x4e, 0x3d, 0xf1, 0x25, 0x33, 0xb9, 0x31, 0x25, 0x37,
};

// Slot i holds the group for key_lengths[i] once it has been made. Callers receive this pointer
// itself, and nothing in this file frees the groups.
DH* cache[GROUP_COUNT];

// A linear search over the 7 entries; an unsupported length such as 2000 gives -1.
int group_index(int key_length)
{
  for (int i = 0; i < GROUP_COUNT; ++i)
    if (key_lengths[i] == key_length)
      return i;
  return -1;
}

BIGNUM* make_prime(int key_length)
{
  switch (key_length) {
  case 512:
    return BN_bin2bn(prime_512, sizeof prime_512, nullptr);
  case 768:
    return BN_get_rfc2409_prime_768(nullptr);
  case 1024:
    return BN_get_rfc2409_prime_1024(nullptr);
  case 1536:
    return BN_get_rfc3526_prime_1536(nullptr);
  case 2048:
    return BN_get_rfc3526_prime_2048(nullptr);
  case 3072:
    return BN_get_rfc3526_prime_3072(nullptr);
  case 4096:
    return BN_get_rfc3526_prime_4096(nullptr);
  default:
    return nullptr;
  }
}

} // namespace

int vorn_dh_key_length_supported(int key_length) { return group_index(key_length) >= 0 ? 1 : 0; }

DH* vorn_dh_cached_group(int key_length)
{
  int index = group_index(key_length);
  if (index < 0)
    return nullptr;
  // Every call after the first returns the same object.
  if (cache[index])
    return cache[index];
  DH* group = DH_new();
  if (!group)
    return nullptr;
  // The generator 2 is given to BN_bin2bn as a one-byte big-endian number.
  const unsigned char two = 2;
  BIGNUM* prime = make_prime(key_length);
  BIGNUM* generator = BN_bin2bn(&two, 1, nullptr);
  // DH_set0_pqg takes ownership of the prime and the generator only on success, so on any failure
  // both are freed here together with the group; BN_free on null does nothing.
  if (!prime || !generator || !DH_set0_pqg(group, prime, nullptr, generator)) {
    BN_free(prime);
    BN_free(generator);
    DH_free(group);
    return nullptr;
  }
  cache[index] = group;
  return group;
}
