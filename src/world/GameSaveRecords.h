// The room, instance and named-variable records of a save's rooms block.
// Reading makes detached rooms: their instances are in the rooms' lists but
// in no object list, layer or the instance hash until the room is installed,
// so a save that fails later can drop them without touching the game.
#pragma once

class CRoom;
class SaveReader;
class SaveWriter;

// The least bytes of an instance record (its 63 fixed fields).
constexpr int kInstanceRecordBytes = 252;

void Room_Serialise(SaveWriter& out, const CRoom& room);
// A new detached room, or null when the record does not parse.
CRoom* Room_Deserialise(SaveReader& in);
// Deletes a detached room and its instances, which nothing else knows.
void Room_DiscardDetached(CRoom* room);
// Makes a read room the one being played, the instance hash emptied before:
// each instance by id in the hash (the first of equal ids), on its layer, and the active ones not
// deactivated in their objects' lists.
void Room_JoinDetachedInstances(CRoom* room);
