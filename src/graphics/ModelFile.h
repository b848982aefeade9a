#pragma once
// The 3-D model text file: the line "100", the command count, then one
// command a line, its kind and ten numbers. Written with CR LF line ends and
// read with any; numbers are written and read the same whatever the locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ModelCommand
{
    int32_t kind = 0;
    // Single-precision numbers widened, or the whole-number fields (colours,
    // closed, steps) as integers.
    double values[10] = {};
};

// True for the values of a kind that hold whole numbers.
bool ModelCommand_IsWhole(int32_t kind, int index);

std::string ModelFile_Write(const std::vector<ModelCommand>& commands);
// False, with no commands, when the text does not start with the "100" line.
// Command lines short of values leave them 0; a count larger than the lines
// present only yields the lines present.
bool ModelFile_Read(const uint8_t* data, size_t size, std::vector<ModelCommand>& commands);
