#pragma once
// A look at a Vorbis stream's setup header before the decoder library sees
// it: the library keeps a codebook it could not build with a dimension of 0
// (or reads a dimension of 0 from the file) and later divides by it, which
// would end the process. Files with such codebooks are refused here;
// everything else is left to the library's own checks.
// Any thread; reads only the file it is given.

#include <cstdio>

// False when a Vorbis stream in the file has a setup header the decoder
// library cannot take safely. Reads the file from its current position to
// its end and rewinds it afterwards.
bool vorn_vorbis_setup_is_safe(FILE* file);
