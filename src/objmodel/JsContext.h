// The well-known objects of the object model: the prototypes that the
// standard library makes once and every maker of objects links its new
// objects to. Until the library has made one, its entry is null and new
// objects get a null prototype.
#pragma once

class ZxObjectBase;

struct JsWellKnownObjects
{
    ZxObjectBase* objectPrototype = nullptr;
    ZxObjectBase* functionPrototype = nullptr;
    ZxObjectBase* arrayPrototype = nullptr;
    ZxObjectBase* booleanPrototype = nullptr;
    ZxObjectBase* numberPrototype = nullptr;
    ZxObjectBase* stringPrototype = nullptr;
    ZxObjectBase* errorPrototype = nullptr;
    ZxObjectBase* typeErrorPrototype = nullptr;
    ZxObjectBase* syntaxErrorPrototype = nullptr;
    ZxObjectBase* rangeErrorPrototype = nullptr;
    ZxObjectBase* referenceErrorPrototype = nullptr;
    ZxObjectBase* evalErrorPrototype = nullptr;
    ZxObjectBase* uriErrorPrototype = nullptr;
    ZxObjectBase* datePrototype = nullptr;
    ZxObjectBase* regExpPrototype = nullptr;
    ZxObjectBase* objectConstructor = nullptr;
    // The native functions behind every Array's "length" accessor.
    ZxObjectBase* arrayLengthGetter = nullptr;
    ZxObjectBase* arrayLengthSetter = nullptr;
    // The namespace object "qb": the runner's built-in functions, constants
    // and variables, looked up after the global object's own names.
    ZxObjectBase* namespaceObject = nullptr;
};

extern JsWellKnownObjects g_JSWellKnown;
