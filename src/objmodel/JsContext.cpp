/*
 * Defines the shared table of well-known objects, with null entries at start.
 */
#include "objmodel/JsContext.h"

JsWellKnownObjects g_JSWellKnown;
