#pragma once
// Writes 8-bit RGBA pixels (bytes red, green, blue, alpha, rows top first) as
// a PNG file. The name is used as given: callers resolve it into the save
// area first. Failures are logged on the runner log and write nothing more.

#include <cstdint>

void write_png_file(const char* name, const uint8_t* pixels, int width, int height);
