#include "platform/media/MediaControl.h"

#include <utility>

namespace
{

// Any non-zero code: no device of the interface exists here.
constexpr int kNoDevice = 1;

struct MediaControlState
{
    std::deque<std::string> commands;
    MediaResponder responder;
};
MediaControlState g_MediaControl;

} // namespace

MediaReply MediaControl_Send(const std::string& command, size_t replyCapacity)
{
    if (g_MediaControl.commands.size() == kMediaCommandsKept) g_MediaControl.commands.pop_front();
    g_MediaControl.commands.push_back(command);
    MediaReply reply;
    if (g_MediaControl.responder)
        reply = g_MediaControl.responder(command);
    else
        reply.error = kNoDevice;
    const size_t room = replyCapacity > 0 ? replyCapacity - 1 : 0;
    if (reply.text.size() > room) reply.text.resize(room);
    return reply;
}

std::string MediaControl_ErrorText(int error)
{
    if (error == 0) return "The command was carried out.";
    return "No media control device is available on this system.";
}

const std::deque<std::string>& MediaControl_Commands()
{
    return g_MediaControl.commands;
}

void MediaControl_Reset()
{
    g_MediaControl = MediaControlState{};
}

void MediaControl_SetResponder(MediaResponder responder)
{
    g_MediaControl.responder = std::move(responder);
}
