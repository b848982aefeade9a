/*
 * Answers the facts of the room from one installed callback, or a default RunRoomFacts with
 * present false while none is set.
 */
#include "graphics/RunRoomFacts.h"

namespace
{

RunRoomFactsSource s_runRoomFactsSource = nullptr;

} // namespace

void RunRoom_SetFactsSource(RunRoomFactsSource source)
{
    s_runRoomFactsSource = source;
}

RunRoomFacts RunRoom_Facts()
{
    return s_runRoomFactsSource != nullptr ? s_runRoomFactsSource() : RunRoomFacts{};
}
