#pragma once
// A run room with objects whose events are test callbacks, for the world tests.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/Sprite.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Error.h"
#include "tests/core/CodeTestSupport.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"

namespace worldtest
{

// True when the last error report holds the message.
inline bool LastReportHolds(const char* message)
{
    return std::string(Error_LastText()).find(message) != std::string::npos;
}

using EventBody = std::function<void(CInstance* self, CInstance* other)>;

constexpr int kMaxEvents = 32;
inline EventBody& Body(int slot)
{
    static EventBody bodies[kMaxEvents];
    return bodies[slot];
}
inline int& NextSlot()
{
    static int next = 0;
    return next;
}

template <int N> void Unit(CInstance* self, CInstance* other)
{
    if (Body(N)) Body(N)(self, other);
}

template <int... N> constexpr EventUnit UnitTable(int slot, std::integer_sequence<int, N...>)
{
    constexpr EventUnit units[] = {&Unit<N>...};
    return units[slot];
}

// Resets the runner state the world uses, with a fresh run room.
class WorldTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        codetest::ResetCodeState();
        Sprite_Init();
        for (int i = 0; i < kMaxEvents; ++i)
            Body(i) = nullptr;
        NextSlot() = 0;
        RoomRequest = ROOM_REQUEST_NONE;
        g_EventDepth = 0;
        g_CurrentEventObject = -1;
        g_LastInstanceId = 100000;
        Object_Init();
        Instance_ClearPendingLists();
        g_ActivationList.count = 0;
        room = new CRoom;
        g_RunRoom = room;
    }
    void TearDown() override
    {
        delete room;
        g_RunRoom = nullptr;
        Instance_ClearPendingLists();
        g_ActivationList.count = 0;
        Object_Free();
        entries.clear();
        codetest::ResetCodeState();
        RoomRequest = ROOM_REQUEST_NONE;
    }

    CObjectQB* MakeObject(int index, int parent = -1, const char* name = nullptr)
    {
        auto* object = new CObjectQB(index);
        object->SetName(name != nullptr ? name : ("o" + std::to_string(index)).c_str());
        Object_Insert(object);
        object->SetParent(parent);
        return object;
    }
    // Gives the object an event that runs `body`.
    void AddEvent(CObjectQB* object, int kind, int number, EventBody body)
    {
        const int slot = NextSlot()++;
        Body(slot) = std::move(body);
        entries.push_back(std::make_unique<CodeTableEntry>(
            CodeTableEntry{"test", UnitTable(slot, std::make_integer_sequence<int, kMaxEvents>{}), nullptr}));
        auto* code = new CCode(-1, 0);
        code->entry = entries.back().get();
        auto* event = new CEvent;
        event->SetCode(code);
        object->SetEvent(kind, number, event);
    }
    // An event that appends `tag` to the log.
    void AddLogged(CObjectQB* object, int kind, int number, const std::string& tag)
    {
        AddEvent(object, kind, number, [this, tag](CInstance*, CInstance*) { log.push_back(tag); });
    }
    CInstance* Create(int object, float x = 0, float y = 0) { return room->AddInstance(x, y, object); }
    // A sprite of the given size and origin whose bounding box covers every pixel; its index.
    static int AddSprite(int width, int height, int originX = 0, int originY = 0, int frames = 1)
    {
        auto* sprite = new CSprite;
        sprite->width = width;
        sprite->height = height;
        sprite->xOrigin = originX;
        sprite->yOrigin = originY;
        sprite->bboxRight = width - 1;
        sprite->bboxBottom = height - 1;
        sprite->frameCount = frames;
        return Sprite_Add(sprite);
    }

    CRoom* room = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CodeTableEntry>> entries;
};

// World tests whose instances wear a 10 x 10 sprite with origin 0, so an
// instance at (x, y) covers x..x+9.
class BoxedWorldTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        box10 = AddSprite(10, 10);
    }
    CInstance* Boxed(int object, float x, float y)
    {
        CInstance* inst = Create(object, x, y);
        inst->SetSpriteIndex(box10);
        return inst;
    }
    int box10 = -1;
};

} // namespace worldtest
