// Events in words, for the error report's "of %s" line.
#pragma once

#include <string>

// The event of a kind and number in words; "<Unknown Event>" for a kind that
// is not one of 0 to 10. (The system also calls this Event_Description.)
std::string Event_Describe(int kind, int number);

// The names inside the descriptions; "<unknown>" for a number without one.
std::string Event_KeyName(int code);
std::string Event_MouseName(int number);
std::string Event_OtherName(int number);
std::string Event_AsyncName(int number);
