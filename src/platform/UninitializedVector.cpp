/*
 * Compiles here the byte vector's code that other units only declare.
 */
#include "platform/UninitializedVector.h"

template class std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;
