// The game's objects as the rest of the runner names them.
#pragma once

#include <string>
#include <vector>

class CInstance;

// An object: the kind of an instance. Only what the runtime core needs so far:
// its index, name, parent and the lists of its live instances.
class CObjectQB {
public:
    explicit CObjectQB(int index) : index(index) {}

    int index;
    std::string name;
    int parent = -1;                   // parent object index; negative: none
    CObjectQB* parentRecord = nullptr;
    std::vector<CInstance*> instances;           // its own instances
    std::vector<CInstance*> recursiveInstances;  // its own and its descendants'

    void SetName(const char* text) { name = text != nullptr ? text : ""; }
    // Stores the parent index and finds its record.
    void SetParent(int parentIndex);
    // Appends to the own list, then to the recursive list of this object and every ancestor.
    void AddInstance(CInstance* instance);
    // Unlinks from the own list and every recursive list; false when it was not there.
    bool RemoveInstance(CInstance* instance);
};

// The record of an object index, null when there is none.
CObjectQB* Object_FindByIndex(int index);
bool Object_Exists(int index);
// The index of the first object whose name equals the text byte for byte, else -1.
int Object_Find(const char* name);
// The name of object index, "<undefined>" when there is no such object.
const char* Object_Name(int index);

// Enters an object under its index, taking it over (a record already there is deleted).
void Object_Insert(CObjectQB* object);
// Deletes every object record (never their instances).
void Object_FreeAll();
