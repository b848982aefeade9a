// The helper built-ins, named with two at-signs on each side, through which
// compiled bytecode reaches the object model: literals, typeof, new, delete,
// instanceof, for-in, try/catch/finally and script references; and the
// conformance-script error built-ins.
#pragma once

// Declares the operations that bytecode invokes as ordinary built-ins, all with one signature so
// that they fit a single function table. Operands come in args, counted by argc, and answers go to
// result; self matters only to F_JS_This and other only to F_JS_New.
class CInstance;
struct ScriptValue;

// Registers the helper built-ins, in their fixed order, into the built-in table.
void JS_RegisterHelperFunctions();

void F_JS_Error(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_TypeOf(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes the constructor as args[0] and its own arguments after it.
void F_JS_New(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_Delete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes two integers, handed on in order to the exception handler stack.
void F_JS_TryHook(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_TryUnhook(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_Throw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_FinishCatch(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_FinishFinally(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_ScriptRef(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes the right-hand side in args[0] and the value under test in args[1].
void F_JS_InstanceOf(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_This(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_GlobalScope(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_NewArrayLiteral(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_JS_NewObjectLiteral(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
// Takes up to two functions; one that is missing or not an object leaves its slot unset by this
// call.
void F_JS_NewProperty(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Gives an iterator value, or undefined for a null or undefined subject.
void F_JS_ForInIterator(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JS_ForInIteratorGetNext(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
// Accepts undefined as nothing to free, and raises an error for other values that are not
// iterators.
void F_JS_ForInIteratorDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
