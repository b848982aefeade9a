/*
 * Checks the texts that event numbers turn into, from single key and mouse names up to whole event
 * descriptions. The first two tests walk tables of a number and its expected text, with numbers
 * taken from the ends of each run and from just outside it, so a range shifted by one fails. The
 * last test runs on a world fixture because one kind of event is described by an object's name,
 * and it checks which name table each kind leads to.
 */
#include "world/EventNames.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/world/WorldTestSupport.h"

namespace
{

struct NameCase
{
    int number;
    const char* name;
};

TEST(EventNamesTest, KeyNamesAtTheEdgesOfEveryRun)
{
    // Within a run the name is counted from its first number: 57 - 48 gives "9-key", 105 - 96
    // gives "Keypad-9", and 123 - 111 gives "F12". The numbers beside the runs, such as 47, 58 and
    // 124, must not continue the count.
    const NameCase cases[] = {
        {-1, "<unknown>"},  {0, "<no key>"},    {1, "<any key>"},   {2, "<unknown>"},   {7, "<unknown>"},
        {8, "<Backspace>"}, {9, "<Tab>"},       {13, "<Enter>"},    {16, "<Shift>"},    {18, "<Alt>"},
        {27, "<Escape>"},   {32, "<Space>"},    {33, "<Page Up>"},  {40, "<Down>"},     {41, "<unknown>"},
        {45, "<Insert>"},   {46, "<Delete>"},   {47, "<unknown>"},  {48, "0-key"},      {57, "9-key"},
        {58, "<unknown>"},  {64, "<unknown>"},  {65, "A-key"},      {90, "Z-key"},      {91, "<unknown>"},
        {95, "<unknown>"},  {96, "Keypad-0"},   {105, "Keypad-9"},  {106, "Keypad *"},  {107, "Keypad +"},
        {108, "<unknown>"}, {109, "Keypad -"},  {110, "Keypad ."},  {111, "Keypad /"},  {112, "F1"},
        {123, "F12"},       {124, "<unknown>"}, {255, "<unknown>"}, {256, "<unknown>"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Event_KeyName(c.number), c.name) << c.number;
}

TEST(EventNamesTest, MouseOtherAndAsynchronousNames)
{
    // Joystick 2 repeats joystick 1 at 15 higher: 16 becomes 31, 21 becomes 36 and 28 becomes 43.
    // The Glob names have no such fixed distance: Left Button goes from 0 to 50, but Middle
    // Released from 9 to 58.
    const NameCase mouse[] = {
        {0, "Left Button"},
        {3, "No Button"},
        {9, "Middle Released"},
        {11, "Mouse Leave"},
        {12, "<unknown>"},
        {15, "<unknown>"},
        {16, "Joystick 1 Left"},
        {19, "Joystick 1 Down"},
        {20, "<unknown>"},
        {21, "Joystick 1 Button 1"},
        {28, "Joystick 1 Button 8"},
        {29, "<unknown>"},
        {31, "Joystick 2 Left"},
        {35, "<unknown>"},
        {36, "Joystick 2 Button 1"},
        {43, "Joystick 2 Button 8"},
        {44, "<unknown>"},
        {50, "Glob Left Button"},
        {58, "Glob Middle Released"},
        {59, "<unknown>"},
        {60, "Mouse Wheel Up"},
        {61, "Mouse Wheel Down"},
        {62, "<unknown>"},
    };
    for (const NameCase& c : mouse)
        EXPECT_EQ(Event_MouseName(c.number), c.name) << "mouse " << c.number;

    const NameCase other[] = {
        {0, "Outside Room"},     {1, "Intersect Boundary"}, {9, "No More Health"}, {10, "User Defined 0"},
        {25, "User Defined 15"}, {26, "<unknown>"},         {30, "Close Button"},  {39, "<unknown>"},
        {40, "Outside View 0"},  {47, "Outside View 7"},    {48, "<unknown>"},     {50, "Boundary View 0"},
        {57, "Boundary View 7"}, {58, "Animation Update"},  {59, "<unknown>"},
    };
    for (const NameCase& c : other)
        EXPECT_EQ(Event_OtherName(c.number), c.name) << "other " << c.number;

    const NameCase async[] = {
        {59, "<unknown>"}, {60, "Image Loaded"}, {63, "Dialog"},    {64, "<unknown>"},    {65, "<unknown>"},
        {66, "<unknown>"}, {67, "Cloud"},        {72, "Save-Load"}, {75, "System Event"}, {76, "<unknown>"},
    };
    for (const NameCase& c : async)
        EXPECT_EQ(Event_AsyncName(c.number), c.name) << "async " << c.number;
}

class EventDescriptionTest : public worldtest::WorldTest
{
};

TEST_F(EventDescriptionTest, EveryKindInWords)
{
    // Kind 4 takes its number as an object index, so index 3 must exist for its name to appear,
    // while 9 stays unmade and gives "<undefined>".
    MakeObject(3, -1, "oLander");
    struct Case
    {
        int kind;
        int number;
        const char* text;
    };
    // Kind 7 draws on two tables: 59 still counts as an other event, while 62 and 76 are
    // asynchronous, even though 76 has no name there.
    const Case cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 0, " Step Event0"},
        {3, 2, " Step Event2"},
        {4, 3, " Step EventoLander"},
        {4, 9, " Step Event<undefined>"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 200, "Keyboard Event for <unknown> Key"},
        {6, 4, "Mouse Event for Left Pressed"},
        {7, 10, "Other Event: User Defined 0"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 76, "Async Event: <unknown>"},
        {8, 64, "Draw Event"},
        {9, 13, "Key Press Event for <Enter> Key"},
        {10, 112, "Key Release Event for F1 Key"},
        {11, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Event_Describe(c.kind, c.number), c.text) << c.kind << "/" << c.number;
}

} // namespace
