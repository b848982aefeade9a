#include "audio/OggSyncGroup.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "audio/AudioSound.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/Thread.h"

namespace
{

constexpr int kTickMilliseconds = 16;
constexpr float kAudibleGain = 0.01f;
constexpr float kPlainMaxDistance = 100000.0f;
constexpr int kDefaultRate = 44100;

void UnqueueAll(uint32_t source)
{
    for (int queued = al::GetBuffersQueued(source); queued > 0; --queued)
        al::UnqueueBuffer(source);
}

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
    if (!startThread) return;
    thread_ = std::make_unique<CThread>();
    if (!thread_->Start(Run, this))
    {
        g_RunnerLog->Output("Error %d creating ogg thread\n", static_cast<int>(thread_->lastError));
        thread_.reset();
    }
}

void COggSyncGroup::Stop()
{
    if (!initialised_) return;
    {
        MutexLock lock(*mutex_);
        stopRequested_ = true;
    }
    if (thread_)
    {
        thread_->WaitForExit();
        thread_.reset();
    }
    else
    {
        Tick();
    }
    if (hasMessage_) g_RunnerLog->Output("%s", message_);
    message_[0] = '\0';
    hasMessage_ = false;
    initialised_ = false;
}

uint32_t COggSyncGroup::Run(CThread* thread)
{
    auto* self = static_cast<COggSyncGroup*>(thread->argument);
    for (;;)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!self->Tick()) return 0;
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const int rest = kTickMilliseconds - static_cast<int>(spent.count());
        if (rest > 0) Thread_Sleep(rest);
    }
}

int COggSyncGroup::AddMember(CAudioSound* sound, bool loop, float startSeconds)
{
    MutexLock lock(*mutex_);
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
    if (first != nullptr && first->sampleRate < 1) Ogg_ReadSoundInfo(first);
    const int rate = first == nullptr ? kDefaultRate : first->sampleRate;
    if (rate < 1) return 0.0f;
    return static_cast<float>(double(samplesQueued + al::GetSourceSampleOffset(source_)) / rate);
}

bool COggSyncGroup::Holds(const CAudioSound* sound)
{
    MutexLock lock(*mutex_);
    for (auto& member : members)
        if ((member->pendingSound == sound || member->activeSound == sound) && member->active) return true;
    return false;
}

void COggSyncGroup::Post(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    MutexLock lock(*mutex_);
    hasMessage_ = true;
    const size_t used = std::strlen(message_);
    std::snprintf(message_ + used, sizeof message_ - used, "%s", text);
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
    const al::SourceState state = al::GetSourceState(source_);
    if ((marks & kStartMark) != 0) StartPlaying(loop_);
    if ((marks & kStopMark) != 0) StopPlaying();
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
    return kOggBlockBytes / (2 * channels_);
}

void COggSyncGroup::StartPlaying(bool loop)
{
    al::SourceStop(source_);
    UnqueueAll(source_);
    std::memset(staging_.get(), 0, 2 * size_t{kOggBlockBytes});
    samplesMixed = 0;
    membersUsed_ = 0;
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
    channels_ = members[0]->channels == 1 ? 1 : 2;
    rate_ = members[0]->rate;
    const al::SampleFormat format = channels_ == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16;
    al::BufferData(buffers_[0], format, CurrentHalf(), kOggBlockBytes, rate_);
    samplesMixed += BlockFrames();
    samplesQueued = samplesMixed;
    half_ = 1;
    MixBlock(loop);
    al::BufferData(buffers_[1], format, CurrentHalf(), kOggBlockBytes, rate_);
    samplesMixed += BlockFrames();
    al::QueueBuffers(source_, 2, buffers_);
    samplesQueued = samplesMixed;
    al::SourcePlay(source_);
    al::SetSourceGain(source_, 1.0f);
    half_ = 0;
}

void COggSyncGroup::StopPlaying()
{
    al::SourceStop(source_);
    UnqueueAll(source_);
    membersUsed_ = 0;
}

void COggSyncGroup::Refill(bool loop)
{
    const al::SampleFormat format = channels_ == 1 ? al::SampleFormat::Mono16 : al::SampleFormat::Stereo16;
    for (int processed = al::GetBuffersProcessed(source_); processed > 0; --processed)
    {
        uint32_t buffer = al::UnqueueBuffer(source_);
        if (buffer == 0) break;
        samplesQueued = samplesMixed + BlockFrames();
        ClearCurrentHalf();
        MixBlock(loop);
        al::BufferData(buffer, format, CurrentHalf(), kOggBlockBytes, rate_);
        half_ ^= 1;
        samplesMixed = samplesQueued;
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
        if (OpenMember(member, sound) != 0) continue;
        member.openState = kOggLooping;
        member.channels = member.decoder.Channels();
        member.rate = member.decoder.Rate();
        member.blocksPlayed = 0;
        const int64_t total = member.decoder.PcmTotal();
        member.totalLength = total > 0 ? total : INT64_MAX;
        {
            MutexLock lock(*mutex_);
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
    MutexLock lock(*mutex_);
    member.active = false;
}
