/*
 * Mixes several Ogg sounds in step into one AL source. The main thread adds members and leaves
 * marks for start, stop, pause and resume; Tick takes both over under the lock and does the
 * decoding and AL work with the lock released. StartPlaying opens the members and queues two mixed
 * blocks, and Refill then mixes a new block for each buffer the source has finished, with
 * samplesMixed as the common clock the audible members are held to. DrawDebug shows this state
 * from the main thread, using a copy of the member list taken under the lock.
 */
#include "audio/OggSyncGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/Audio.h"
#include "audio/AudioSound.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/Thread.h"

namespace
{

// Members quieter than this are not decoded at all; MixBlock seeks them back into step once they
// are louder.
constexpr float kAudibleGain = 0.01f;
constexpr int kDefaultRate = 44100;

int OpenMember(SOggChannel& member, CAudioSound* sound)
{
    if (sound->compressedData != nullptr && sound->compressedLength != 0) return member.OpenMemory(sound);
    return member.OpenFile(sound);
}

} // namespace

COggSyncGroup::COggSyncGroup(bool loop) : loop_(loop) {}

COggSyncGroup::~COggSyncGroup()
{
    Stop();
    if (source_ == 0) return;
    al::SourceStop(source_);
    al::SetSourceBuffer(source_, 0);
    al::DeleteSources(1, &source_);
    al::DeleteBuffers(2, buffers_);
    // What fails here concerns a source that is going; the next check must not see it.
    al::GetError();
}

void COggSyncGroup::Init(int groupIndex, int capacity, bool startThread)
{
    index = groupIndex;
    capacity_ = capacity;
    for (int k = 0; k < capacity; ++k)
    {
        auto member = std::make_unique<SOggChannel>();
        member->staging = std::make_unique<uint8_t[]>(2 * size_t{kOggBlockBytes});
        members.push_back(std::move(member));
    }
    staging_ = std::make_unique<uint8_t[]>(2 * size_t{kOggBlockBytes});
    if (al::GenSources(1, &source_))
    {
        al::SetSourcePlain(source_, kPlainMaxDistance);
        al::SetSourceGain(source_, 0.0f);
    }
    al::GenBuffers(2, buffers_);
    mutex_ = std::make_unique<Mutex>("OggMutex");
    initialised_ = true;
    // Started last, since the first tick already uses the lock, the members and the source.
    if (startThread) StartThread();
}

void COggSyncGroup::Stop()
{
    if (!initialised_) return;
    {
        MutexLock lock(*mutex_);
        stopRequested_ = true;
    }
    // The lock is released by now: the last tick has to take it to see the request, so waiting
    // with it held would never end.
    EndThread();
    // A group's messages wait for its end.
    const std::string text = TakeMessage();
    if (!text.empty()) g_RunnerLog->Output("%s", text.c_str());
    initialised_ = false;
}

int COggSyncGroup::AddMember(CAudioSound* sound, bool loop, float startSeconds)
{
    MutexLock lock(*mutex_);
    // The count goes up even for a refused sound: with room for 4, the fifth gets slot 4, leaves
    // the count at 5 and returns -1. DrawDebug therefore clamps it.
    const int slot = memberCount_++;
    if (memberCount_ > capacity_)
    {
        g_RunnerLog->Output("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    SOggChannel& member = *members[static_cast<size_t>(slot)];
    member.command = kOggStart | (loop ? kOggLoop : 0);
    member.positionSeconds = startSeconds > 0.0f ? startSeconds : 0.0f;
    if (startSeconds > 0.0f) member.command |= kOggSeek;
    // A sound added while the group plays is first heard at the next start, when StartPlaying
    // counts the used slots again.
    member.pendingSound = sound;
    member.active = true;
    member.blocksPlayed = 0;
    return slot;
}

void COggSyncGroup::Command(CommandMark mark)
{
    MutexLock lock(*mutex_);
    switch (mark)
    {
    case kStartMark:
        if (memberCount_ == 0) return;
        // Set here and not in the tick, so IsPlaying answers true at once; StartPlaying clears it
        // again if the first sound has no open stream.
        playing_ = true;
        // The later of a stop and a start asked for in one frame wins.
        marks_ &= static_cast<uint8_t>(~kStopMark);
        break;
    case kStopMark:
        playing_ = false;
        marks_ &= static_cast<uint8_t>(~kStartMark);
        break;
    case kPauseMark:
    case kResumeMark:
        break;
    }
    marks_ |= mark;
}

bool COggSyncGroup::IsPlaying()
{
    MutexLock lock(*mutex_);
    return playing_;
}

float COggSyncGroup::Position()
{
    CAudioSound* first = nullptr;
    {
        MutexLock lock(*mutex_);
        if (!members.empty()) first = members[0]->pendingSound;
    }
    // The probe and the AL query run outside the lock, so they do not hold up the decoder. If the
    // rate is still below 1 afterwards, the answer is 0 and nothing is divided by it.
    if (first != nullptr && first->sampleRate < 1) Ogg_ReadSoundInfo(first);
    const int rate = first == nullptr ? kDefaultRate : first->sampleRate;
    if (rate < 1) return 0.0f;
    return static_cast<float>(double(samplesQueued + al::GetSourceSampleOffset(source_)) / rate);
}

bool COggSyncGroup::Holds(const CAudioSound* sound)
{
    // Members are never removed: a closed one is opened again at the next
    // start, so the group reads its sound for as long as it lives.
    MutexLock lock(*mutex_);
    for (auto& member : members)
        if (member->pendingSound == sound || member->activeSound == sound) return true;
    return false;
}

bool COggSyncGroup::Tick()
{
    uint8_t marks = 0;
    bool stop = false;
    {
        MutexLock lock(*mutex_);
        marks = marks_;
        marks_ = 0;
        stop = stopRequested_;
        for (auto& member : members)
        {
            member->activeSound = member->pendingSound;
            member->command = 0;
        }
    }
    if (stop)
    {
        al::SourceStop(source_);
        for (auto& member : members)
            CloseMember(*member);
        return false;
    }
    // Read before the marks are carried out, so pause and resume judge the source as the tick
    // found it. If both are set, only one can match, and the group does not pause and resume in
    // one tick.
    const al::SourceState state = al::GetSourceState(source_);
    if ((marks & kStartMark) != 0) StartPlaying(loop_);
    if ((marks & kStopMark) != 0) StopPlaying();
    // The state is read afresh because a start may have changed it. StopPlaying sets membersUsed_
    // to 0, which keeps a stopped group from being taken for one that ran dry.
    if ((marks & kStopMark) == 0 && membersUsed_ >= 1 &&
        al::GetSourceState(source_) == al::SourceState::Stopped)
    {
        // The source ran dry before the next block was queued.
        Refill(loop_);
        al::SourcePlay(source_);
        ++fails;
    }
    else if (state == al::SourceState::Playing)
    {
        Refill(loop_);
    }
    if ((marks & kPauseMark) != 0 && state == al::SourceState::Playing) al::SourcePause(source_);
    if ((marks & kResumeMark) != 0 && state == al::SourceState::Paused) al::SourcePlay(source_);
    return true;
}

int16_t* COggSyncGroup::CurrentHalf()
{
    return reinterpret_cast<int16_t*>(staging_.get() + size_t(half_) * kOggBlockBytes);
}

void COggSyncGroup::ClearCurrentHalf()
{
    std::memset(CurrentHalf(), 0, kOggBlockBytes);
}

int COggSyncGroup::BlockFrames() const
{
    // Two bytes a sample: 65536 bytes are 16384 frames in stereo and 32768 in mono.
    return kOggBlockBytes / (2 * channels_);
}

void COggSyncGroup::StartPlaying(bool loop)
{
    al::SourceStop(source_);
    Ogg_UnqueueAll(source_);
    // Members are added onto what a half holds, so both halves must begin as silence; neither mix
    // below clears its own.
    std::memset(staging_.get(), 0, 2 * size_t{kOggBlockBytes});
    samplesMixed = 0;
    membersUsed_ = 0;
    // Ends as one past the highest slot with a sound, not as a count of sounds; empty slots below
    // it are skipped later.
    for (size_t m = 0; m < members.size(); ++m)
        if (members[m]->activeSound != nullptr) membersUsed_ = static_cast<int>(m) + 1;
    half_ = 0;
    OpenMembers();
    // The output takes the first member's format: without its stream there is none.
    if (membersUsed_ == 0 || members[0]->openState == kOggClosed)
    {
        Post("Sync group %d not started: its first sound has no open stream\n", index);
        StopPlaying();
        MutexLock lock(*mutex_);
        playing_ = false;
        return;
    }
    // Nothing converts a member's samples, so sounds line up only if they share the first one's
    // channel count and rate.
    channels_ = members[0]->channels == 1 ? 1 : 2;
    rate_ = members[0]->rate;
    const al::SampleFormat format = channels_ == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16;
    al::BufferData(buffers_[0], format, CurrentHalf(), kOggBlockBytes, rate_);
    // Must advance before MixBlock, which takes its position from samplesMixed: the second block
    // of a stereo group starts at frame 16384.
    samplesMixed += BlockFrames();
    samplesQueued = samplesMixed.load();
    half_ = 1;
    MixBlock(loop);
    al::BufferData(buffers_[1], format, CurrentHalf(), kOggBlockBytes, rate_);
    samplesMixed += BlockFrames();
    al::QueueBuffers(source_, 2, buffers_);
    samplesQueued = samplesMixed.load();
    al::SourcePlay(source_);
    al::SetSourceGain(source_, 1.0f);
    half_ = 0;
}

void COggSyncGroup::StopPlaying()
{
    al::SourceStop(source_);
    Ogg_UnqueueAll(source_);
    // The decoders stay open here; OpenMembers closes them at the next start, or the last tick
    // does.
    membersUsed_ = 0;
}

void COggSyncGroup::Refill(bool loop)
{
    const al::SampleFormat format = channels_ == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16;
    for (int processed = al::GetBuffersProcessed(source_); processed > 0; --processed)
    {
        uint32_t buffer = al::UnqueueBuffer(source_);
        if (buffer == 0) break;
        // samplesQueued moves on before the mix and samplesMixed after it, since MixBlock needs
        // the block's start. With samplesMixed at 32768 in stereo, samplesQueued becomes 49152,
        // members are mixed from 32768, and then both stand at 49152.
        samplesQueued = samplesMixed + BlockFrames();
        ClearCurrentHalf();
        MixBlock(loop);
        al::BufferData(buffer, format, CurrentHalf(), kOggBlockBytes, rate_);
        half_ ^= 1;
        samplesMixed = samplesQueued.load();
        al::QueueBuffers(source_, 1, &buffer);
    }
}

void COggSyncGroup::OpenMembers()
{
    for (size_t m = 0; m < static_cast<size_t>(membersUsed_); ++m)
    {
        SOggChannel& member = *members[m];
        CAudioSound* sound = member.activeSound;
        if (sound == nullptr) continue;
        member.previousGain = sound->gain;
        member.decoder.Close();
        member.openState = kOggClosed;
        // A sound that will not open stays closed and silent while the others go on, except that
        // without the first one StartPlaying gives up.
        if (OpenMember(member, sound) != 0) continue;
        member.openState = kOggLooping;
        member.channels = member.decoder.Channels();
        member.rate = member.decoder.Rate();
        member.blocksPlayed = 0;
        const int64_t total = member.decoder.PcmTotal();
        {
            // The overlay reads the length from the main thread.
            MutexLock lock(*mutex_);
            // Never 0, because MixBlock and DrawDebug take a remainder by it; for an unknown
            // length INT64_MAX leaves the position as it is.
            member.totalLength = total > 0 ? total : INT64_MAX;
            member.active = true;
        }
        if (sound->gain < kAudibleGain) continue;
        member.half = 0;
        if (member.DecodeMix(*this, CurrentHalf(), true) == 0) CloseMember(member);
    }
}

void COggSyncGroup::MixBlock(bool loop)
{
    for (size_t m = 0; m < static_cast<size_t>(membersUsed_); ++m)
    {
        SOggChannel& member = *members[m];
        const CAudioSound* sound = member.activeSound;
        if (sound == nullptr || sound->gain < kAudibleGain || member.openState == kOggClosed ||
            !MemberIsActive(member))
            continue;
        ++member.blocksPlayed;
        // A member that was silent, or is shorter than the group, plays on
        // from the group's position within its own length.
        const int64_t target = samplesMixed % member.totalLength;
        // Seeks only on a mismatch, as a member in step is already there. For 40000 frames in a
        // looping stereo group at 32768, a block reads the last 7232 and then 9152 from the start;
        // the next target, 49152 % 40000, is also 9152.
        if (member.decoder.PcmTell() != target) member.decoder.PcmSeek(target);
        if (member.DecodeMix(*this, CurrentHalf(), loop) == 0) member.openState = kOggDraining;
        if (member.openState == kOggDraining) CloseMember(member);
    }
}

bool COggSyncGroup::MemberIsActive(SOggChannel& member)
{
    MutexLock lock(*mutex_);
    return member.active;
}

void COggSyncGroup::CloseMember(SOggChannel& member)
{
    member.decoder.Close();
    member.openState = kOggClosed;
    member.blocksPlayed = 0;
    // AddMember sets the mark from the main thread, so it changes under the lock; callers must
    // have released theirs.
    MutexLock lock(*mutex_);
    member.active = false;
}

// ---- the sync debug overlay ----

namespace
{

constexpr int kDebugX = 10;
constexpr int kDebugY = 100;
constexpr int kBoxWidth = 100;
constexpr int kBoxSpacing = 105;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kMagenta = 0xFFFF00FF;

template <typename... Values> std::string Format(const char* format, Values... values)
{
    char text[512];
    // Longer text is cut to 511 characters, so a long file name cannot overrun the array.
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void AddLine(std::vector<AudioOverlayItem>& items, int y, std::string text, uint32_t colour)
{
    items.push_back(
        {AudioOverlayItem::Kind::OutlinedText, kDebugX, y, 0, 0, std::move(text), colour, kBlack});
}

// A member line's colour: by its gain, unless the source's state says more.
uint32_t MemberColour(const CAudioSound* sound, al::SourceState state)
{
    // All members share the group's source, so unless it is playing every line gets the same
    // colour.
    switch (state)
    {
    case al::SourceState::Initial:
        return kCyan;
    case al::SourceState::Paused:
        return kRed;
    case al::SourceState::Stopped:
        return kMagenta;
    case al::SourceState::Playing:
        break;
    }
    return sound != nullptr && sound->gain > kAudibleGain ? kGreen : kBlue;
}

} // namespace

void COggSyncGroup::DrawDebug(std::vector<AudioOverlayItem>& items, int lineHeight)
{
    struct MemberView
    {
        CAudioSound* sound;
        int64_t length;
    };
    std::vector<MemberView> views;
    {
        MutexLock lock(*mutex_);
        for (int m = 0; m < std::min(memberCount_, capacity_); ++m)
            views.push_back({members[static_cast<size_t>(m)]->pendingSound,
                             members[static_cast<size_t>(m)]->totalLength});
    }
    AddLine(items, kDebugY,
            Format("Audio Sync Debug %d, %d channels, %d fails", index, static_cast<int>(views.size()),
                   fails.load()),
            kWhite);
    int y = kDebugY + 2 * lineHeight;
    const int queued = al::GetBuffersQueued(source_);
    const int firstChannels = !views.empty() && views[0].sound != nullptr ? views[0].sound->channelCount : 1;
    for (int i = 0; i < queued; ++i)
    {
        const int boxX = kDebugX + i * kBoxSpacing;
        items.push_back({AudioOverlayItem::Kind::Rectangle, boxX, y, kBoxWidth, lineHeight, {}, kWhite, 0});
        // Only the front buffer, the one being played, carries the position marker.
        if (i != 0) continue;
        // 200 is the box width times two bytes a sample. In stereo, frame 8192 of 16384 gives 8192
        // * 200 * 2 / 65536 = 50, the middle of the box.
        const int64_t markerX =
            int64_t{al::GetSourceSampleOffset(source_)} * 200 * firstChannels / kOggBlockBytes;
        items.push_back({AudioOverlayItem::Kind::Rectangle,
                         kDebugX + static_cast<int>(markerX),
                         y,
                         1,
                         lineHeight,
                         {},
                         kBlue,
                         0});
    }
    AddLine(items, y, Format("%d buffers queued", queued), kWhite);
    y += 2 * lineHeight;
    const al::SourceState state = al::GetSourceState(source_);
    const bool opened = state != al::SourceState::Initial;
    for (size_t m = 0; m < views.size(); ++m, y += lineHeight)
    {
        CAudioSound* sound = views[m].sound;
        if (sound != nullptr && sound->sampleRate < 1) Ogg_ReadSoundInfo(sound);
        const int64_t length = views[m].length;
        // Shows 0 while the source has never played or the length is unknown.
        const long long total = opened && length != INT64_MAX ? length : 0;
        AddLine(items, y,
                Format("Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                       static_cast<int>(m), sound != nullptr ? sound->fileName.c_str() : "NULL", total,
                       sound != nullptr ? sound->channelCount : 1,
                       sound != nullptr ? sound->sampleRate : kDefaultRate, static_cast<long long>(length),
                       static_cast<long long>(samplesMixed % length)),
                MemberColour(sound, state));
    }
}
