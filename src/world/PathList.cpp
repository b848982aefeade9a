// The path list and the PATH chunk reader.
#include <memory>
#include <string>

#include "core/ChunkData.h"
#include "core/Error.h"
#include "world/Path.h"

namespace
{

// Five fields of 4 bytes each, which puts the point count at byte 16.
constexpr size_t kRecordHeaderSize = 20; // name, kind, closed, precision, point count
constexpr size_t kStoredPointSize = 12;  // x, y, speed

// Slot i holds path i and its name; both lists always have one length.
struct PathRegistry
{
    // A null entry is a slot without a path; it stays so that later indices do not shift.
    std::vector<std::unique_ptr<CPath>> paths;
    std::vector<std::string> names;
};

// Built on the first call, so it does not depend on the order in which other globals are set up.
PathRegistry& Registry()
{
    static PathRegistry registry;
    return registry;
}

std::string NewPathName(int index)
{
    return "__newpath" + std::to_string(index);
}

// The record's name when its header, name and points all lie inside the
// container; null otherwise.
const char* CheckedRecordName(const ChunkData& data, uint32_t offset)
{
    // The header must be known to fit before the point count at offset 16 is read from it.
    if (!data.InContainer(offset, kRecordHeaderSize)) return nullptr;
    const uint32_t pointCount = *data.U32At(size_t{offset} + 16);
    // Widened to size_t before multiplying so a large count does not wrap at 32 bits. A record at
    // 1000 with 3 points needs 20 + 36 bytes, up to 1056.
    if (!data.InContainer(size_t{offset} + kRecordHeaderSize, size_t{pointCount} * kStoredPointSize))
        return nullptr;
    return data.StringAt(*data.U32At(offset));
}

int AppendSlot(std::unique_ptr<CPath> path)
{
    PathRegistry& registry = Registry();
    // Taken before the push, so it is the new slot's index.
    const int index = static_cast<int>(registry.paths.size());
    registry.paths.push_back(std::move(path));
    registry.names.push_back(NewPathName(index));
    return index;
}

} // namespace

void Path_Init()
{
    Path_Free();
}

bool Path_Load(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    // The chunk holds a count and then one 4-byte offset per path; a count of 3 needs bytes 4 to
    // 15.
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    // Filled aside and moved in at the end, so a bad record leaves the current list untouched.
    PathRegistry loaded;
    loaded.paths.resize(*count);
    loaded.names.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        // Offset 0 marks an unused index, left with a null path and an empty name.
        if (offset == 0) continue;
        const char* name = CheckedRecordName(data, offset);
        if (name == nullptr) return false;
        auto path = std::make_unique<CPath>();
        path->LoadFromChunk(data, offset);
        loaded.paths[i] = std::move(path);
        loaded.names[i] = name;
    }
    Registry() = std::move(loaded);
    return true;
}

void Path_Free()
{
    Registry().paths.clear();
    Registry().names.clear();
}

// Counts emptied slots too, so it bounds the indices and is not the number of paths.
int Path_Number()
{
    return static_cast<int>(Registry().paths.size());
}

bool Path_Exists(int index)
{
    return Path_Data(index) != nullptr;
}

const char* Path_Name(int index)
{
    if (!Path_Exists(index)) return "<undefined>";
    return Registry().names[index].c_str();
}

int Path_Find(const char* name)
{
    const PathRegistry& registry = Registry();
    for (size_t i = 0; i < registry.paths.size(); ++i)
    {
        // Emptied slots are skipped, and the first of several equal names wins.
        if (registry.paths[i] && registry.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The list keeps ownership. The pointer stays good while paths are added, but not after its path
// is deleted or the list is freed or reloaded.
CPath* Path_Data(int index)
{
    const PathRegistry& registry = Registry();
    if (index < 0 || index >= static_cast<int>(registry.paths.size())) return nullptr;
    return registry.paths[index].get();
}

int Path_Add()
{
    return AppendSlot(std::make_unique<CPath>());
}

// Empties the slot without removing it; Path_Add does not reuse it, but Path_Assign can fill it
// again.
bool Path_Delete(int index)
{
    if (!Path_Exists(index)) return false;
    Registry().paths[index].reset();
    Registry().names[index].clear();
    return true;
}

int Path_Duplicate(int index)
{
    const CPath* source = Path_Data(index);
    if (source == nullptr) return -1;
    auto copy = std::make_unique<CPath>();
    copy->Assign(*source);
    // The copy gets a generated name such as "__newpath5", not the source's.
    return AppendSlot(std::move(copy));
}

bool Path_Assign(int target, int source)
{
    const CPath* from = Path_Data(source);
    if (from == nullptr || target < 0 || target >= Path_Number()) return false;
    if (target == source)
    {
        Error_Report("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    PathRegistry& registry = Registry();
    // A path made in an emptied slot is named as paths made at run time are.
    if (!registry.paths[target])
    {
        registry.paths[target] = std::make_unique<CPath>();
        registry.names[target] = NewPathName(target);
    }
    // Only the contents are copied; an existing target keeps its name and its address.
    registry.paths[target]->Assign(*from);
    return true;
}
