#pragma once
// A multiply-with-carry random generator with eight lags. Not meant to be
// cryptographically strong. A vorn_random object belongs to one thread; the
// global instance behind the vorn_random_* functions may be used from any
// thread (each draw and each appended text happens under a lock).

#include "vorn_fixed_string.h"

#include <cstdint>

struct vorn_random {
  int current_index;
  int saved_index;
  uint32_t saved_lags[8];
  uint32_t current_lags[8];
  uint32_t saved_carry;
  uint32_t current_carry;

  vorn_random() { seed_default(); }

  void seed_default();
  void reset() { seed_default(); }
  void seed_default_alt();
  // Back to the state saved by the last seeding.
  void restart();
  void mix(int value);
  void seed(int a);
  void seed(int a, int b);
  void seed(int a, int b, int c);
  void stir(int value);
  // Mixes in the clock, the process and /dev/urandom; does not save.
  void seed_from_system();
  void reseed_from_system();

  uint32_t next_u32();
  uint32_t next_int() { return next_u32(); }
  double next_unit();
  int next_1_to_n(int n);
  int next_in_range(int a, int b);
  int dice(int count, int sides);
  void append_base32(vorn_fixed_string* out, int n);

private:
  void seed_with_step(uint32_t multiplier, uint32_t increment);
  void save();
  void mix_bytes(uint64_t bytes);
};

extern vorn_random vorn_global_random;

uint32_t vorn_random_u32();
double vorn_random_unit();
int vorn_random_1_to_n(int n);
int vorn_random_range(int a, int b);
int vorn_random_dice(int count, int sides);
void vorn_random_base32_append(vorn_fixed_string* out, int n);
void vorn_random_hex_append(vorn_fixed_string* out, int n);
void vorn_random_alnum_append(vorn_fixed_string* out, int n);
void vorn_random_base64_append(vorn_fixed_string* out, int n);
void vorn_random_global_seed_default();
