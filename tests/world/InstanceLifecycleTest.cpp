/*
 * Exercises how instances are created, destroyed, changed into another object, copied and given a
 * sprite, partly through script built-ins and partly through the functions called directly. Events
 * run at once, during the call, while moves between lists wait: a destroyed instance stays listed
 * until the room removes marked ones, and object, depth and activation changes sit in global
 * pending lists until ApplyPendingInstanceChanges. The tests therefore check twice, before and
 * after that step, reading the room's lists, the objects' instance lists, the event log and the
 * last error text.
 */
#include <gtest/gtest.h>

#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/InstanceLifecycle.h"

namespace
{

using worldtest::WorldTest;

class InstanceLifecycleTest : public WorldTest
{
  protected:
    // Follows the next links from the head, so the result shows the order of the active list as
    // well as its members.
    std::vector<int> ActiveIds()
    {
        std::vector<int> ids;
        for (CInstance* it = room->active.head; it != nullptr; it = it->next)
            ids.push_back(it->id);
        return ids;
    }
    static std::string ErrorText() { return Error_LastText(); }
};

TEST_F(InstanceLifecycleTest, CreateRunsTheCreateEventWithTheNewInstanceAsBoth)
{
    CObjectQB* object = MakeObject(0);
    std::vector<std::pair<int, int>> seen;
    AddEvent(object, EVENT_CREATE, 0,
             [&](CInstance* self, CInstance* other)
             {
                 seen.emplace_back(self->id, other->id);
                 // The flag is still false while the create event runs and is true once creation
                 // has returned.
                 EXPECT_FALSE(self->created);
             });
    EXPECT_EQ(CallBuiltIn(F_InstanceCreate, {5, 6, 0}).real, 100001);
    CInstance* made = Instance_FindById(100001);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->created);
    EXPECT_EQ(made->x, 5);
    // Ids run on by one whichever entry point is used, and this direct call runs the create event
    // too.
    EXPECT_EQ(Instance_CreateId(0, 0, 0), 100002);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{100001, 100001}, {100002, 100002}}));

    // Object 9 does not exist: both entry points answer -1 and add nothing, so the active count
    // stays at 2.
    EXPECT_EQ(Instance_CreateId(0, 0, 9), -1);
    EXPECT_NE(ErrorText().find("Creating instance for non-existing object: 9"), std::string::npos);
    EXPECT_EQ(CallBuiltIn(F_InstanceCreate, {5, 6, 9}).real, -1);
    EXPECT_EQ(room->active.count, 2);
}

TEST_F(InstanceLifecycleTest, DestroyRunsTheDestroyEventOnceAndOnlyMarks)
{
    CObjectQB* object = MakeObject(0);
    int destroys = 0;
    AddEvent(object, EVENT_DESTROY, 0,
             [&](CInstance* self, CInstance*)
             {
                 ++destroys;
                 Command_Destroy(self); // destroying itself again does not recurse
             });
    CInstance* instance = Create(0);
    CallBuiltIn(F_InstanceDestroy, {}, instance, instance);
    // The instance is already marked by the first call, so this one must not run the event again.
    CallBuiltIn(F_InstanceDestroy, {}, instance, instance);
    EXPECT_EQ(destroys, 1);
    EXPECT_TRUE(instance->marked);
    EXPECT_EQ(Instance_FindById(instance->id), instance); // until the room removes it
    EXPECT_TRUE(object->instances.Contains(instance));
    // The instance leaves the room here, so its pointer must not be read afterwards.
    room->RemoveMarked();
    EXPECT_EQ(room->active.count, 0);
}

TEST_F(InstanceLifecycleTest, ChangeToItsOwnObjectDoesNothing)
{
    CObjectQB* object = MakeObject(0);
    AddLogged(object, EVENT_CREATE, 0, "create");
    AddLogged(object, EVENT_DESTROY, 0, "destroy");
    CInstance* instance = Create(0);
    // The instance already belongs to object 0, so neither event runs even though true asks for
    // them.
    Command_Change(instance, 0, true);
    Command_Change(instance, 4, true);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(ErrorText().find("Asking to change into non-existing object: 4"), std::string::npos);
    EXPECT_EQ(g_ObjectChangeList.count, 0);
}

TEST_F(InstanceLifecycleTest, ChangesWithinAStageMoveTheListsWhenApplied)
{
    CObjectQB* a = MakeObject(0);
    CObjectQB* b = MakeObject(1);
    CObjectQB* c = MakeObject(2);
    // A depth unlike that of a makes the change move the instance in the room's list as well as
    // between object lists.
    c->depth = -10;
    AddLogged(a, EVENT_DESTROY, 0, "a destroy");
    AddLogged(b, EVENT_CREATE, 0, "b create");
    AddLogged(b, EVENT_DESTROY, 0, "b destroy");
    AddLogged(c, EVENT_CREATE, 0, "c create");
    CInstance* first = Create(0);
    CInstance* changing = Create(0);
    CallBuiltIn(F_InstanceChange, {1, 1}, changing, changing);
    Command_Change(changing, 2, true);
    // Each change runs the old object's destroy event, then the new one's create event, before it
    // returns.
    EXPECT_EQ(log, (std::vector<std::string>{"a destroy", "b create", "b destroy", "c create"}));
    EXPECT_EQ(changing->object, c);
    EXPECT_EQ(changing->depth, -10);
    EXPECT_TRUE(a->instances.Contains(changing)); // still there until the stage ends
    EXPECT_EQ(ActiveIds(), (std::vector<int>{first->id, changing->id}));

    ApplyPendingInstanceChanges();
    EXPECT_FALSE(a->instances.Contains(changing));
    // The stop at b was passed through within the stage, so no entry for it may remain.
    EXPECT_FALSE(b->instances.Contains(changing));
    EXPECT_TRUE(c->instances.Contains(changing));
    EXPECT_EQ(c->instances.count, 1);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{changing->id, first->id})); // re-sorted by the new depth
    EXPECT_EQ(g_ObjectChangeList.count + g_DepthChangeList.count, 0);
}

TEST_F(InstanceLifecycleTest, CopyKeepsItsOwnIdAndRunsCreateOnlyWhenAsked)
{
    CObjectQB* object = MakeObject(0);
    AddLogged(object, EVENT_CREATE, 0, "create");
    CInstance* self = Create(0, 12, 34);
    self->FindOrAddProperty("fuel")->SetReal(80);
    // The argument 0 asks for no create event; the built-in answers the new id as a real, which
    // the lookup needs as an int.
    CInstance* copy = Instance_FindById(static_cast<int>(CallBuiltIn(F_InstanceCopy, {0}, self, self).real));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, self);
    EXPECT_EQ(copy->id, self->id + 1);
    EXPECT_EQ(copy->x, 12);
    EXPECT_EQ(copy->FindOrAddProperty("fuel")->real, 80);
    EXPECT_FALSE(copy->created);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(object->instances.count, 2);
    const double second = CallBuiltIn(F_InstanceCopy, {1}, self, self).real;
    EXPECT_EQ(log, std::vector<std::string>{"create"});
    EXPECT_TRUE(Instance_FindById(static_cast<int>(second))->created);
}

TEST_F(InstanceLifecycleTest, PendingChangesKeepTheRoomListsWhole)
{
    MakeObject(0);
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    b->deactivated = true;
    // The flag alone moves nothing; the instance must also be queued for the next apply to relink
    // it.
    g_ActivationList.AddUnique(b);
    ApplyPendingInstanceChanges();
    ASSERT_EQ(room->deactivated.head, b);

    // Activated again and given a new depth in one stage: the depth change must
    // not unlink it from the active list it is not in yet.
    b->deactivated = false;
    b->depth = -1;
    g_ActivationList.AddUnique(b);
    g_DepthChangeList.AddUnique(b);
    ApplyPendingInstanceChanges();
    EXPECT_EQ(ActiveIds(), (std::vector<int>{b->id, a->id}));
    // The counts catch an instance linked twice or unlinked from the wrong list, which the ids
    // alone could miss.
    EXPECT_EQ(room->active.count, 2);
    EXPECT_EQ(room->deactivated.count, 0);
    EXPECT_EQ(Object_FindByIndex(0)->instances.count, 2);
}

TEST_F(InstanceLifecycleTest, SpriteOfAnInstanceMustExist)
{
    MakeObject(0);
    CInstance* instance = Create(0);
    auto* sprite = new CSprite;
    sprite->frameCount = 2;
    const int index = Sprite_Add(sprite);
    // One past the only sprite: the call reports index 1 and leaves the instance at -1, its value
    // for no sprite.
    CallBuiltIn(F_InstanceSprite, {index + 1}, instance, instance);
    EXPECT_NE(ErrorText().find("Setting instance to non-existing sprite: 1"), std::string::npos);
    EXPECT_EQ(instance->sprite_index, -1);
    CallBuiltIn(F_InstanceSprite, {index}, instance, instance);
    EXPECT_EQ(instance->sprite_index, index);
}

} // namespace
