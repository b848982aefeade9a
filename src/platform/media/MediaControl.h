// The media control interface: command strings such as "open cdaudio" or
// "play MediaFile1", each answered with an error code and a reply text.
//
// Linux has no such interface, so the stand-in answers as a machine without
// the devices: it records every command in order and fails each one with an
// empty reply and a fixed error text. A responder installed by a test gives
// chosen replies instead (a CD in the drive, music that plays).
#pragma once

#include <deque>
#include <functional>
#include <string>

struct MediaReply
{
    int error = 0; // 0 for success
    std::string text;
};

using MediaResponder = std::function<MediaReply(const std::string& command)>;

// Sends one command; the reply is cut to replyCapacity - 1 bytes, as a
// reply buffer of that many bytes holds it with its terminator.
MediaReply MediaControl_Send(const std::string& command, size_t replyCapacity);
// The text that explains an error code.
std::string MediaControl_ErrorText(int error);

// The commands sent since the last reset, in order: the latest
// kMediaCommandsKept, so a game that asks every step does not grow it forever.
constexpr size_t kMediaCommandsKept = 4096;
const std::deque<std::string>& MediaControl_Commands();
// Forgets the recorded commands and goes back to the failing stand-in.
void MediaControl_Reset();
// Answers every later command through the responder (still recording it).
void MediaControl_SetResponder(MediaResponder responder);
