#include "world/Object.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<int, std::unique_ptr<CObjectQB>>& ObjectHash() {
    static std::map<int, std::unique_ptr<CObjectQB>> hash;
    return hash;
}

bool EraseFirst(std::vector<CInstance*>& list, CInstance* instance) {
    auto found = std::find(list.begin(), list.end(), instance);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

void CObjectQB::SetParent(int parentIndex) {
    parent = parentIndex;
    parentRecord = parentIndex >= 0 && parentIndex <= 999999 ? Object_FindByIndex(parentIndex) : nullptr;
}

void CObjectQB::AddInstance(CInstance* instance) {
    instances.push_back(instance);
    for (CObjectQB* object = this; object != nullptr; object = object->parentRecord)
        object->recursiveInstances.push_back(instance);
}

bool CObjectQB::RemoveInstance(CInstance* instance) {
    bool found = EraseFirst(instances, instance);
    for (CObjectQB* object = this; object != nullptr; object = object->parentRecord)
        EraseFirst(object->recursiveInstances, instance);
    return found;
}

CObjectQB* Object_FindByIndex(int index) {
    auto& hash = ObjectHash();
    auto found = hash.find(index);
    return found != hash.end() ? found->second.get() : nullptr;
}

bool Object_Exists(int index) { return Object_FindByIndex(index) != nullptr; }

const char* Object_Name(int index) {
    CObjectQB* object = Object_FindByIndex(index);
    return object != nullptr ? object->name.c_str() : "<undefined>";
}

int Object_Find(const char* name) {
    for (const auto& [index, object] : ObjectHash()) {
        if (object->name == name) return index;
    }
    return -1;
}

void Object_Insert(CObjectQB* object) { ObjectHash()[object->index].reset(object); }

void Object_FreeAll() { ObjectHash().clear(); }
