#pragma once
// Test helper (one at a time): while it lives, the Create events of the named objects only
// record where an instance of them was made (and leave it standing), so the
// generation's tests see what the walk and the spawners create, and where,
// whatever those objects do once their own code runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CodeTable.h"
#include "world/Instance.h"
#include "world/Object.h"

namespace gametest
{

struct Made
{
    int object;
    double x;
    double y;
    CInstance* instance;
};

class CreateSpy
{
  public:
    explicit CreateSpy(const std::vector<int>& objects)
    {
        Active() = this;
        for (int object : objects)
        {
            const std::string unit = std::string("qbl_Object_") + Object_Name(object) + "_Create_0";
            bool found = false;
            for (int k = 0; k < g_GameCodeTableCount && !found; ++k)
            {
                CodeTableEntry& entry = g_GameCodeTable[k];
                if (entry.name == nullptr || unit != entry.name) continue;
                spied_.push_back({&entry, entry.eventUnit});
                entry.eventUnit = Record;
                found = true;
            }
            EXPECT_TRUE(found) << unit;
        }
    }
    ~CreateSpy()
    {
        for (const Spied& spied : spied_)
            spied.entry->eventUnit = spied.original;
        Active() = nullptr;
    }
    CreateSpy(const CreateSpy&) = delete;
    CreateSpy& operator=(const CreateSpy&) = delete;

    const std::vector<Made>& All() const { return made_; }
    std::vector<Made> Of(int object) const
    {
        std::vector<Made> found;
        for (const Made& made : made_)
            if (made.object == object) found.push_back(made);
        return found;
    }
    std::vector<Made> OfAny(const std::vector<int>& objects) const
    {
        std::vector<Made> found;
        for (const Made& made : made_)
            for (int object : objects)
                if (made.object == object) found.push_back(made);
        return found;
    }
    void Clear() { made_.clear(); }

  private:
    struct Spied
    {
        CodeTableEntry* entry;
        EventUnit original;
    };
    static CreateSpy*& Active()
    {
        static CreateSpy* active = nullptr;
        return active;
    }
    static void Record(CInstance* self, CInstance*)
    {
        Active()->made_.push_back({self->object_index, self->x, self->y, self});
    }

    std::vector<Spied> spied_;
    std::vector<Made> made_;
};

} // namespace gametest
