#pragma once
// Writes 8-bit RGBA pixels (bytes red, green, blue, alpha, rows top first) as
// a PNG file, or into memory. The file name follows the save area's write
// rule. Failures are logged on the runner log and write no file.

#include <cstdint>
#include <vector>

void write_png_file(const char* name, const uint8_t* pixels, int width, int height);
// The PNG file image of the pixels; empty on failure.
std::vector<uint8_t> PNG_Encode(const uint8_t* pixels, int width, int height);
