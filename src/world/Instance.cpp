#include "world/Instance.h"

#include <unordered_map>

#include "core/ScriptValue.h"
#include "core/UserVariable.h"

namespace {

std::unordered_map<int, CInstance*>& InstanceHash() {
    static std::unordered_map<int, CInstance*> hash;
    return hash;
}

}  // namespace

CInstance::CInstance(int instanceId, int objectIndex)
    : ZxObjectBase(g_UserVariables.instanceSlotCount, VALUE_KIND_UNSET),
      id(instanceId),
      object_index(objectIndex < 0 ? 0 : objectIndex) {
    InstanceHash()[id] = this;
}

CInstance::~CInstance() {
    auto& hash = InstanceHash();
    auto found = hash.find(id);
    if (found != hash.end() && found->second == this) hash.erase(found);
}

CInstance* Instance_FindById(int id) {
    if (id < 0) return nullptr;
    auto& hash = InstanceHash();
    auto found = hash.find(id);
    return found != hash.end() ? found->second : nullptr;
}
