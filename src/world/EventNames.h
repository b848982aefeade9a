// Events in words, for the error report's "of %s" line.
#pragma once

#include <string>

// The event of a kind and number in words; "<Unknown Event>" for a kind that
// is not one of 0 to 10.
std::string Event_Describe(int kind, int number);
