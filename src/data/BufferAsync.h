// Asynchronous buffer saves and loads in named groups. Requests wait in a
// list until the step's asynchronous stage runs them on the main thread;
// each answers the Other event 72 ("Save-Load") with a map of "id",
// "status" and "error".
#pragma once

#include <cstdint>

class CInstance;
struct ScriptValue;

constexpr int32_t kAsyncSaveLoadEvent = 72;

// The asynchronous stage's per-step work: every waiting request does its
// file work, then posts its result map (Async_PostMapEvent).
void BufferAsync_ProcessRequests();
// Requests waiting for the stage.
int32_t BufferAsync_PendingCount();
// Forgets the open group, its pending entries and waiting requests.
void BufferAsync_Reset();

void F_BufferSaveAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_BufferLoadAsync(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_BufferAsyncGroupBegin(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_BufferAsyncGroupEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_BufferAsyncGroupOption(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);

// Register this file's runs of the "Buffers.." family, called in
// the family's fixed order.
void InitFunctions_BufferAsync();
