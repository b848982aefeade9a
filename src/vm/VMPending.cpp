// Stand-ins for the instructions whose machinery is still to come: each ends
// the run with a runtime error naming its handler.

#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

uint8_t* NotAvailable(VMFrame* frame, uint8_t* sp, const char* handler)
{
    VM_Error(frame, "%s :: Execution Engine - instruction not available", handler);
    return sp;
}

} // namespace

// Stands in for reading a local slot (variable access).
uint8_t* DoPushLocal(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoPushLocal");
}

// Stands in for reading a global slot (variable access).
uint8_t* DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoPushGlobal");
}

// Stands in for reading a built-in variable (variable access).
uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoPushBuiltin");
}

// Stands in for push ".v" (variable access).
uint8_t* DoPushVariable(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "Push");
}

// Stands in for storing into a variable (variable access).
uint8_t* DoPopVariable(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "Pop");
}

// Stands in for calls of built-ins, scripts and function objects.
uint8_t* DoCall(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoCall");
}

// Stands in for the start of a with-block.
uint8_t* DoPushEnv(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoPushEnv");
}

// Stands in for the step and end of a with-block.
uint8_t* DoPopEnv(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return NotAvailable(frame, sp, "DoPopEnv");
}
