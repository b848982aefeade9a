// The event being run, kept by the event dispatcher and read by the error
// report, event_inherited and the built-in variables event_type,
// event_number and event_object.
#pragma once

// The kind of the running event; -1 marks a shader compilation and 100000 a
// timeline moment.
extern int g_CurrentEventType;
// The event's number (the moment for a timeline moment).
extern int g_CurrentEventNumber;
// The object that owns the running event, or the timeline index for a moment.
extern int g_CurrentEventObject;
// How deeply events are nested.
extern int g_EventDepth;
