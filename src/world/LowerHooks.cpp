/*
 * Supplies the functions that lower-level code calls when it needs something from the world, and
 * registers them in World_InstallLowerHooks. Control comes in from below: drawing asks for room
 * facts and path points, the shader code reports errors, and the network and skeleton code ask for
 * events to be performed. The answers are worked out from the world's globals at the time of each
 * call, so nothing here has to be refreshed when the room changes.
 */
#include "world/LowerHooks.h"

#include "assets/SkeletonInstance.h"
#include "core/Error.h"
#include "graphics/DrawFunctions.h"
#include "graphics/RunRoomFacts.h"
#include "graphics/Shader.h"
#include "net/Network.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"

namespace
{

// The current event kind while a shader's error is reported, which the
// error report names as the shader.
constexpr int kEventShaderError = -1;

RunRoomFacts RunRoomOfWorld()
{
    // Without a run room the answer is a default RunRoomFacts, so g_RunRoom is not dereferenced.
    if (g_RunRoom == nullptr) return {};
    return {true, float(g_RunRoom->width), float(g_RunRoom->height), g_RunRoom->speed};
}

bool PathStripOfWorld(int32_t index, float x, float y, bool absolute, size_t limit,
                      std::vector<PathStripPoint>& points)
{
    const CPath* path = Path_Data(index);
    // A missing path leaves the caller's points untouched; a found one replaces them, even with an
    // empty strip.
    if (path == nullptr) return false;
    // An absolute path lies where its points say.
    const std::vector<PathPosition> strip =
        absolute ? path->DrawStrip(0, 0, true, limit) : path->DrawStrip(x, y, false, limit);
    points.clear();
    for (const PathPosition& at : strip)
        points.push_back({at.x, at.y});
    return true;
}

void ReportShaderErrorAsRunningPlace(const char* text)
{
    // The running event's kind is saved and put back around the report, so code that continues
    // afterwards still sees its own event.
    const int event = g_CurrentEventType;
    g_CurrentEventType = kEventShaderError;
    Error_Report(text, true);
    g_CurrentEventType = event;
}

// Performs the Other event on every live instance of every object that has it.
void PerformOtherEventOnAll(int32_t otherEvent)
{
    const EventObjectList& list = EventObjectList_Get(EVENT_OTHER, otherEvent);
    for (int i = 0; i < list.count; ++i)
    {
        // The list holds object indices, not pointers, so an index that finds no object is passed
        // over.
        CObjectQB* object = Object_FindByIndex(list.objects[static_cast<size_t>(i)]);
        if (object == nullptr) continue;
        for (CInstance* instance : object->instances)
            if (!instance->marked && !instance->deactivated)
                PerformEvent(instance, instance, instance->object_index, EVENT_OTHER, otherEvent);
    }
}

void PerformAnimationUpdate(CInstance* instance)
{
    Perform_Event(instance, instance, EVENT_OTHER, OTHER_ANIMATION_UPDATE);
}

} // namespace

void World_InstallLowerHooks()
{
    RunRoom_SetFactsSource(RunRoomOfWorld);
    Draw_SetPathStripSource(PathStripOfWorld);
    Shader_SetErrorReporter(ReportShaderErrorAsRunningPlace);
    Network_SetEventPerformer(PerformOtherEventOnAll);
    SkeletonInstance_SetAnimationUpdateHook(PerformAnimationUpdate);
}
