/*
 * Turns an event's kind and number into readable text. Event_Describe picks the wording by kind
 * and, for keys, mouse and other events, asks a helper that searches one of four constant tables.
 * A table row covers a run of numbers, so user events or function keys need one row instead of
 * many. Nothing is stored between calls.
 */
#include "world/EventNames.h"

#include <cstdio>
#include <span>

#include "world/Object.h"

namespace
{

// A run of numbers that share one name. A name holding "%c" or "%d" is
// completed with the number less `base`: "%c" takes the character of that
// code, "%d" the count within the run.
struct NameRun
{
    // Both ends are inclusive; a single number has the same value in `first` and `last`.
    int first;
    int last;
    const char* name;
    // Left at 0 for "%c" runs, because there the number itself is the character code.
    int base = 0;
};

// Code 65 gives "A-key", 97 gives "Keypad-1" (97 - 96) and 115 gives "F4" (115 - 111).
const NameRun kKeyNames[] = {
    {0, 0, "<no key>"},     {1, 1, "<any key>"},    {8, 8, "<Backspace>"},      {9, 9, "<Tab>"},
    {13, 13, "<Enter>"},    {16, 16, "<Shift>"},    {17, 17, "<Ctrl>"},         {18, 18, "<Alt>"},
    {27, 27, "<Escape>"},   {32, 32, "<Space>"},    {33, 33, "<Page Up>"},      {34, 34, "<Page Down>"},
    {35, 35, "<End>"},      {36, 36, "<Home>"},     {37, 37, "<Left>"},         {38, 38, "<Up>"},
    {39, 39, "<Right>"},    {40, 40, "<Down>"},     {45, 45, "<Insert>"},       {46, 46, "<Delete>"},
    {48, 57, "%c-key"},     {65, 90, "%c-key"},     {96, 105, "Keypad-%d", 96}, {106, 106, "Keypad *"},
    {107, 107, "Keypad +"}, {109, 109, "Keypad -"}, {110, 110, "Keypad ."},     {111, 111, "Keypad /"},
    {112, 123, "F%d", 111},
};

// The joystick button runs count from 1: 21 becomes button 1 of joystick 1 (21 - 20) and 43
// becomes button 8 of joystick 2 (43 - 35). Numbers in the gaps, such as 12 or 20, come out as
// "<unknown>".
const NameRun kMouseNames[] = {
    {0, 0, "Left Button"},
    {1, 1, "Right Button"},
    {2, 2, "Middle Button"},
    {3, 3, "No Button"},
    {4, 4, "Left Pressed"},
    {5, 5, "Right Pressed"},
    {6, 6, "Middle Pressed"},
    {7, 7, "Left Released"},
    {8, 8, "Right Released"},
    {9, 9, "Middle Released"},
    {10, 10, "Mouse Enter"},
    {11, 11, "Mouse Leave"},
    {16, 16, "Joystick 1 Left"},
    {17, 17, "Joystick 1 Right"},
    {18, 18, "Joystick 1 Up"},
    {19, 19, "Joystick 1 Down"},
    {21, 28, "Joystick 1 Button %d", 20},
    {31, 31, "Joystick 2 Left"},
    {32, 32, "Joystick 2 Right"},
    {33, 33, "Joystick 2 Up"},
    {34, 34, "Joystick 2 Down"},
    {36, 43, "Joystick 2 Button %d", 35},
    {50, 50, "Glob Left Button"},
    {51, 51, "Glob Right Button"},
    {52, 52, "Glob Middle Button"},
    {53, 53, "Glob Left Pressed"},
    {54, 54, "Glob Right Pressed"},
    {55, 55, "Glob Middle Pressed"},
    {56, 56, "Glob Left Released"},
    {57, 57, "Glob Right Released"},
    {58, 58, "Glob Middle Released"},
    {60, 60, "Mouse Wheel Up"},
    {61, 61, "Mouse Wheel Down"},
};

// These runs count from 0, so 10 is "User Defined 0" and 25 is "User Defined 15". Entries must
// stay below 60, since Event_Describe sends higher numbers to the async table.
const NameRun kOtherNames[] = {
    {0, 0, "Outside Room"},
    {1, 1, "Intersect Boundary"},
    {2, 2, "Game Start"},
    {3, 3, "Game End"},
    {4, 4, "Room Start"},
    {5, 5, "Room End"},
    {6, 6, "No More Lives"},
    {7, 7, "Animation End"},
    {8, 8, "End Of Path"},
    {9, 9, "No More Health"},
    {10, 25, "User Defined %d", 10},
    {30, 30, "Close Button"},
    {40, 47, "Outside View %d", 40},
    {50, 57, "Boundary View %d", 50},
    {58, 58, "Animation Update"},
};

// Numbers 60 and up of the "other" kind; 64 to 66 have no name.
const NameRun kAsyncNames[] = {
    {60, 60, "Image Loaded"}, {61, 61, "Sound Loaded"},    {62, 62, "HTTP"},
    {63, 63, "Dialog"},       {67, 67, "Cloud"},           {68, 68, "Networking"},
    {69, 69, "Steam"},        {70, 70, "Social"},          {71, 71, "Push"},
    {72, 72, "Save-Load"},    {73, 73, "Audio Recording"}, {74, 74, "Audio Playback"},
    {75, 75, "System Event"},
};

// Takes the first run that contains the number, so runs in a table must not overlap.
std::string NameIn(std::span<const NameRun> runs, int number)
{
    for (const NameRun& run : runs)
    {
        if (number < run.first || number > run.last) continue;
        // A new name must fit in 64 bytes with its number and the closing zero, or snprintf cuts
        // it short.
        char text[64];
        // The names are this file's own constants, never outside text.
        std::snprintf(text, sizeof text, run.name, number - run.base);
        return text;
    }
    return "<unknown>";
}

} // namespace

std::string Event_KeyName(int code)
{
    return NameIn(kKeyNames, code);
}

std::string Event_MouseName(int number)
{
    return NameIn(kMouseNames, number);
}

std::string Event_OtherName(int number)
{
    return NameIn(kOtherNames, number);
}

std::string Event_AsyncName(int number)
{
    return NameIn(kAsyncNames, number);
}

std::string Event_Describe(int kind, int number)
{
    switch (kind)
    {
    case 0:
        return "Create Event";
    case 1:
        return "Destroy Event";
    case 2:
        return "Alarm Event for alarm " + std::to_string(number);
    case 3:
        return " Step Event" + std::to_string(number);
    case 4:
        return std::string(" Step Event") + Object_Name(number);
    case 5:
        // The key name is put in whole, so code 65 reads "Keyboard Event for A-key Key".
        return "Keyboard Event for " + Event_KeyName(number) + " Key";
    case 6:
        return "Mouse Event for " + Event_MouseName(number);
    case 7:
        // One event kind serves two tables, split at 60: 58 reads "Other Event: Animation Update"
        // and 62 reads "Async Event: HTTP".
        if (number < 60) return "Other Event: " + Event_OtherName(number);
        return "Async Event: " + Event_AsyncName(number);
    case 8:
        return "Draw Event";
    case 9:
        return "Key Press Event for " + Event_KeyName(number) + " Key";
    case 10:
        return "Key Release Event for " + Event_KeyName(number) + " Key";
    default:
        return "<Unknown Event>";
    }
}
