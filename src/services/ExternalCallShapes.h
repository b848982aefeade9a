// The call shapes of native library functions. A library function takes up
// to 16 arguments, each a real (double) or a text (pointer to UTF-8 text),
// and answers a real or a text; with more than 4 arguments it takes reals
// only. Every shape is one call site made by a template, calling the entry
// through a function pointer of exactly that type, so the platform's own
// calling convention lays the arguments out.
#pragma once

#include <cstdint>

struct ScriptValue;

// Calls `entry` with argument i taken from reals[i] or texts[i] (by the
// shape) and stores the answer in `result`: a real, or a string holding a copy
// of the answered text (empty for none).
using ExternalCallSite = void (*)(void* entry, const double* reals, const char* const* texts,
                                  ScriptValue& result);

constexpr int kExternalMaxArguments = 16;
constexpr int kExternalMaxMixedArguments = 4;

// The shape number of a signature of at most 4 arguments: 1 for a real or 2
// for a text result, plus (1 for a real, 2 for a text) x 10^(i+1) per
// argument i.
int32_t ExternalShape_Number(int argumentCount, const int32_t* stringFlags, bool stringResult);
// The site of a shape number; null when no shape has it.
ExternalCallSite ExternalShape_MixedSite(int32_t shapeNumber);
// The site of a signature of 5 to 16 reals; null for another count.
ExternalCallSite ExternalShape_RealsSite(int argumentCount, bool stringResult);
