#pragma once
// The framework's hashes of texts and byte buffers (one-at-a-time with a
// fixed seed). Pure functions; any thread.

#include <cstdint>

uint32_t vorn_string_hash(const char* text);
uint32_t vorn_buffer_hash(const uint8_t* data, uint32_t length);
