// The event being run, kept by the event dispatcher and read by the error
// report, event_inherited and the built-in variables event_type,
// event_number and event_object.
#pragma once

#include <cstdint>

// The kind of the running event; -1 marks a shader compilation and 100000 a
// timeline moment.
extern int g_CurrentEventType;
// The event's number (the moment for a timeline moment).
extern int g_CurrentEventNumber;
// The object that owns the running event, or the timeline index for a moment.
extern int g_CurrentEventObject;
// How deeply events are nested.
extern int g_EventDepth;
// Raised by one at the start of every stage walk; an instance whose creation
// stamp is above the value before the raise was made during the walk and is
// passed over by it.
extern int64_t g_EventStamp;
