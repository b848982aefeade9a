// What object-model scripts see of the runner beyond its namespace object:
// the built-in variables of each instance as accessor properties, and the
// global "resource" object that maps each resource name to its index.
#pragma once

class ZxObjectBase;

// Gives a new instance, for every built-in variable the namespace object
// does not show, an enumerable accessor property over the variable's getter
// and setter.
void JS_AddInstanceAccessors(ZxObjectBase* instance);
// Makes the "resource" property of the global object once every resource is
// read.
void JS_CreateResourceObject();
