#include "world/EventNames.h"

#include <cstdio>

#include "world/Object.h"

namespace
{

// Key, mouse, other and asynchronous event names are not tabled yet.
const char* UnknownName(int)
{
    return "<unknown>";
}

std::string Format(const char* format, int number)
{
    char text[512];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

} // namespace

std::string Event_Describe(int kind, int number)
{
    switch (kind)
    {
    case 0:
        return "Create Event";
    case 1:
        return "Destroy Event";
    case 2:
        return Format("Alarm Event for alarm %d", number);
    case 3:
        return Format(" Step Event%d", number);
    case 4:
        return std::string(" Step Event") + Object_Name(number);
    case 5:
        return std::string("Keyboard Event for ") + UnknownName(number) + " Key";
    case 6:
        return std::string("Mouse Event for ") + UnknownName(number);
    case 7:
        if (number < 60) return std::string("Other Event: ") + UnknownName(number);
        return std::string("Async Event: ") + UnknownName(number);
    case 8:
        return "Draw Event";
    case 9:
        return std::string("Key Press Event for ") + UnknownName(number) + " Key";
    case 10:
        return std::string("Key Release Event for ") + UnknownName(number) + " Key";
    default:
        return "<Unknown Event>";
    }
}
