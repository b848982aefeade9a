/*
 * Declares the handlers behind the script functions for sockets and servers. Each gets its
 * arguments in `args`, counted by `argc`, and writes its answer to `result`; the two instances are
 * not used. A script first creates a socket or server, keeps the slot id it is given, and passes
 * that id to the calls that connect, send, configure or destroy.
 */
#pragma once
// The network_* built-ins of the "Networking.." family. Argument errors are
// non-fatal reports that leave each built-in's first answer.

struct ScriptValue;
class CInstance;

void F_NetworkCreateSocket(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_NetworkCreateSocketExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_NetworkCreateServer(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_NetworkCreateServerRaw(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
// With non-blocking connects this returns before the handshake, which is left to the poll.
void F_NetworkConnect(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkConnectRaw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSendPacket(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSendRaw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSendBroadcast(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
// Answers -2 when the host does not resolve, -1 for its other early failures.
void F_NetworkSendUdp(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSendUdpRaw(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkResolve(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers 0 and delivers no data.
void F_NetworkReceivePacket(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_NetworkDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSetTimeout(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_NetworkSetConfig(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Empties the network table, then registers the family in its fixed order.
void InitFunctions_Network();
