/*
 * Implements a multiply-with-carry generator. Each draw multiplies one of eight 32-bit lags by
 * 809430660 and adds the carry. The low half becomes the new lag and the output, the high half the
 * next carry, and the lags are used in turn. Seeding sets the lags from a fixed congruential
 * sequence and mixes values in, and seed() saves the result so restart() can replay it. The
 * vorn_random_* wrappers share one global generator under one mutex.
 */
#include "vorn_random.h"

#include "vorn_base64_alphabet.h"
#include "vorn_clock.h"
#include "vorn_mutex.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

void vorn_random::seed_with_step(uint32_t multiplier, uint32_t increment)
{
  uint32_t x = 123456789u;
  for (int i = 0; i < 8; ++i) {
    saved_lags[i] = current_lags[i] = x;
    x = x * multiplier + increment;
  }
  saved_carry = current_carry = 362436u;
  saved_index = current_index = 0;
}

void vorn_random::seed_default() { seed_with_step(1664525u, 1013904223u); }
void vorn_random::seed_default_alt() { seed_with_step(69069u, 12345u); }

void vorn_random::save()
{
  for (int i = 0; i < 8; ++i)
    saved_lags[i] = current_lags[i];
  saved_index = current_index;
  saved_carry = current_carry;
}

void vorn_random::restart()
{
  for (int i = 0; i < 8; ++i)
    current_lags[i] = saved_lags[i];
  current_index = saved_index;
  current_carry = saved_carry;
}

uint32_t vorn_random::next_u32()
{
  const int index = current_index;
  // A lag times 809430660 plus a 32-bit carry stays below 2^62, so the 64-bit product never
  // overflows.
  uint64_t t = static_cast<uint64_t>(current_lags[index]) * 809430660u + current_carry;
  current_lags[index] = static_cast<uint32_t>(t);
  current_carry = static_cast<uint32_t>(t >> 32);
  current_index = (index + 1) & 7;
  return current_lags[index];
}

// Xors eight steps of a linear congruential sequence started at value into the lags. It then
// discards one draw per lag.
void vorn_random::mix(int value)
{
  uint32_t x = static_cast<uint32_t>(value);
  for (int i = 0; i < 8; ++i) {
    x = x * 1664525u + 1013904223u;
    current_lags[i] ^= x;
  }
  for (int i = 0; i < 8; ++i)
    next_u32();
}

// Each overload restarts from the default state, so equal arguments in equal order give equal
// sequences. It then saves the result for restart().
void vorn_random::seed(int a)
{
  seed_default();
  mix(a);
  save();
}

void vorn_random::seed(int a, int b)
{
  seed_default();
  mix(a);
  mix(b);
  save();
}

void vorn_random::seed(int a, int b, int c)
{
  seed_default();
  mix(a);
  mix(b);
  mix(c);
  save();
}

// Keeps the running state: only lag 0 changes, then 17 draws are discarded. Nothing is saved.
void vorn_random::stir(int value)
{
  current_lags[0] ^= static_cast<uint32_t>(value);
  for (int i = 0; i < 17; ++i)
    next_u32();
}

// Eight bytes, lowest first, each as a signed char.
void vorn_random::mix_bytes(uint64_t bytes)
{
  for (int i = 0; i < 8; ++i)
    mix(static_cast<signed char>(bytes >> (8 * i)));
}

// Mixes onto the current state; reseed_from_system starts from the default state first.
void vorn_random::seed_from_system()
{
  mix_bytes(static_cast<uint64_t>(vorn_gettimeofday_useconds()));
  // A second source that differs from run to run: the process number and a
  // monotonic clock reading.
  struct timespec monotonic;
  clock_gettime(CLOCK_MONOTONIC, &monotonic);
  mix_bytes((static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(monotonic.tv_nsec) ^
            static_cast<uint64_t>(monotonic.tv_sec) << 40);
  // The "e" flag of glibc opens the file with close-on-exec, so an exec'd image does not inherit
  // the descriptor.
  FILE* urandom = fopen("/dev/urandom", "rbe");
  if (urandom) {
    signed char bytes[32];
    size_t got = fread(bytes, 1, sizeof bytes, urandom);
    // A short read mixes in what did arrive.
    for (size_t i = 0; i < got; ++i)
      mix(bytes[i]);
    fclose(urandom);
  }
}

void vorn_random::reseed_from_system()
{
  seed_default();
  seed_from_system();
}

// 31 bits times 2^-31, giving values from 0 up to just below 1.
double vorn_random::next_unit() { return (next_u32() >> 1) * (1.0 / 2147483648.0); }

// An n of zero or below gives 1. Up to 10000, c < 65536 keeps n * c within 32 bits and (n * c) >>
// 16 within 0..n-1; for example n = 6 and c = 32768 give 3, so the result is 4. Larger n use a
// second draw xored with c and scaled through a double.
int vorn_random::next_1_to_n(int n)
{
  if (n <= 0)
    return 1;
  uint32_t c = next_u32() >> 16;
  if (n <= 10000)
    return static_cast<int>((static_cast<uint32_t>(n) * c) >> 16) + 1;
  uint32_t w = next_u32();
  return static_cast<int>(static_cast<double>(w ^ c) * n / 4294967296.0) + 1;
}

int vorn_random::next_in_range(int a, int b)
{
  int lo = a < b ? a : b;
  int hi = a < b ? b : a;
  // The order of a and b does not matter: (7, 3) gives 2 + next_1_to_n(5), which is 3..7.
  return lo - 1 + next_1_to_n(hi - lo + 1);
}

int vorn_random::dice(int count, int sides)
{
  // Counts outside 1..500 give 0 without drawing. Sides below 1 make each die 1.
  if (count < 1 || count > 500)
    return 0;
  int sum = 0;
  for (int i = 0; i < count; ++i)
    sum += next_1_to_n(sides);
  return sum;
}

void vorn_random::append_base32(vorn_fixed_string* out, int n)
{
  for (int i = 0; i < n; ++i) {
    int v = static_cast<int>(next_u32() >> 27);
    out->append_char(static_cast<char>(v < 10 ? '0' + v : 'a' + v - 10));
  }
}

namespace {

// The GUI, updater and audio threads all draw from the global generator; one
// lock keeps every draw and every appended text on a consistent state.
vorn_mutex global_random_lock;

vorn_random make_seeded_global()
{
  vorn_random generator;
  generator.seed_from_system();  // saved state stays the default one
  return generator;
}

char digit_or_letter(int d)
{
  // d from 1: '0'..'9' for 1..10, then letters from 'a'.
  return static_cast<char>(d <= 10 ? '0' + d - 1 : 'a' + d - 11);
}

}  // namespace

vorn_random vorn_global_random = make_seeded_global();

uint32_t vorn_random_u32()
{
  vorn_mutex_guard guard(global_random_lock);
  return vorn_global_random.next_u32();
}

double vorn_random_unit()
{
  vorn_mutex_guard guard(global_random_lock);
  return vorn_global_random.next_unit();
}

int vorn_random_1_to_n(int n)
{
  vorn_mutex_guard guard(global_random_lock);
  return vorn_global_random.next_1_to_n(n);
}

int vorn_random_range(int a, int b)
{
  vorn_mutex_guard guard(global_random_lock);
  return vorn_global_random.next_in_range(a, b);
}

int vorn_random_dice(int count, int sides)
{
  vorn_mutex_guard guard(global_random_lock);
  return vorn_global_random.dice(count, sides);
}

void vorn_random_base32_append(vorn_fixed_string* out, int n)
{
  vorn_mutex_guard guard(global_random_lock);
  vorn_global_random.append_base32(out, n);
}

void vorn_random_hex_append(vorn_fixed_string* out, int n)
{
  vorn_mutex_guard guard(global_random_lock);
  for (int i = 0; i < n; ++i)
    out->append_char(digit_or_letter(vorn_global_random.next_1_to_n(16)));
}

void vorn_random_alnum_append(vorn_fixed_string* out, int n)
{
  vorn_mutex_guard guard(global_random_lock);
  for (int i = 0; i < n; ++i) {
    int d = vorn_global_random.next_1_to_n(36);
    // The letters h, j and s are left out: their draws give the next letter.
    if (d == 18 || d == 20 || d == 29)
      ++d;
    // d = 11 gives 'a', so 18, 20 and 29 would be 'h', 'j' and 's'. As a result 'i', 'k' and 't'
    // come up twice as often as the other characters.
    out->append_char(digit_or_letter(d));
  }
}

void vorn_random_base64_append(vorn_fixed_string* out, int n)
{
  vorn_mutex_guard guard(global_random_lock);
  for (int i = 0; i < n; ++i)
    out->append_char(base64_value_char(vorn_global_random.next_1_to_n(64) - 1));
}

void vorn_random_global_seed_default()
{
  vorn_mutex_guard guard(global_random_lock);
  vorn_global_random.seed_default();
}
