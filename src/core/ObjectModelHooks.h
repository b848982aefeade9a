// What core and the world ask of the script object model, which lies beside
// the world: an object converts to a number and prints through its primitive
// value, whether it takes new properties is read along its prototype chain,
// and a new instance shows its built-in variables. The object model
// installs the hooks at start-up; until then an object reads as NaN, prints
// nothing and is extensible unless its own "[[Extensible]]" says otherwise,
// and instances show no built-in variables as properties.
#pragma once

struct ScriptValue;
class ZxObjectBase;

struct ObjectModelHooks
{
    // The number of an object value (through its primitive value); NaN when
    // it has none.
    double (*toNumber)(const ScriptValue& object) = nullptr;
    // Calls the object's toString, when it has a callable one, into `text`
    // (unset until then).
    void (*toText)(ZxObjectBase* object, ScriptValue* text) = nullptr;
    // "[[Extensible]]" looked up along the prototype chain into `out` (left
    // unset when no object on the chain has it).
    void (*findExtensible)(ZxObjectBase* object, ScriptValue* out) = nullptr;
    // Gives a new instance its accessor properties, in object-model mode.
    void (*addInstanceAccessors)(ZxObjectBase* instance) = nullptr;
};

void ObjectModel_SetHooks(const ObjectModelHooks& hooks);
const ObjectModelHooks& ObjectModel_Hooks();
