/*
 * Plays streamed sounds on worker threads while the caller's side just queues work for them. A
 * channel id picks a worker and a place in its channel list; the Queue methods write a command
 * there under the worker's mutex, and the worker's next tick takes it over, then opens, seeks,
 * feeds or closes the stream on its own copy. The channel's active flag runs the other way: it is
 * set when a play is queued and cleared when a stream ends, and COggAudio::Tick polls it to
 * release the voice. Sync groups are kept in a separate list and driven by marks.
 */
#include "audio/OggAudio.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "audio/Audio.h"
#include "audio/OggSyncGroup.h"
#include "audio/backend/AudioLibrary.h"
#include "core/Console.h"
#include "core/Thread.h"

COggAudio g_OggAudio;

namespace
{

// The shortest period of a worker's loop; Run sleeps for what a tick leaves of it.
constexpr int kTickMilliseconds = 16;

} // namespace

// ---- one decoder thread ----

COggThread::COggThread() = default;

COggThread::~COggThread()
{
    Stop();
}

// Channel ids are dealt out in turn across the workers: with 4 threads, worker 1 owns ids 1, 5, 9
// and so on. GetThread and FindChannel undo this with a division and a remainder, so the three
// must change together.
bool COggThread::Init(int threadIndex, int threadCount, int channelsPerThread, bool startThread)
{
    index = threadIndex;
    channels.clear();
    for (int k = 0; k < channelsPerThread; ++k)
    {
        auto channel = std::make_unique<SOggChannel>();
        channel->channelId = threadIndex + k * threadCount;
        // The channel count is rounded up, so the last ids can lie past the sources; such a
        // channel exists but gets no source.
        if (static_cast<size_t>(channel->channelId) < g_Audio.sources.size())
            channel->Init(g_Audio.sources[static_cast<size_t>(channel->channelId)]);
        channels.push_back(std::move(channel));
    }
    taken_.assign(static_cast<size_t>(channelsPerThread), 0);
    mutex_ = std::make_unique<Mutex>("OggMutex");
    stopRequested_ = false;
    // Drops any text left from an earlier run. It locks the mutex, so it has to come after the
    // mutex is made.
    TakeMessage();
    if (startThread)
    {
        // On failure everything built above is undone and initialised stays false, so the next
        // GetThread call for this worker tries again.
        if (!StartThread())
        {
            channels.clear();
            taken_.clear();
            mutex_.reset();
            return false;
        }
    }
    initialised = true;
    return true;
}

// The flag is raised under the lock, but the lock must be gone before EndThread: the worker needs
// it for its last tick, and waiting while holding it would never end. Channels are freed once that
// tick is over. A second call returns at once.
void COggThread::Stop()
{
    if (!initialised) return;
    {
        MutexLock lock(*mutex_);
        stopRequested_ = true;
    }
    EndThread();
    channels.clear();
    taken_.clear();
    mutex_.reset();
    initialised = false;
}

// ---- a stream worker ----

bool OggWorker::StartThread()
{
    thread_ = std::make_unique<CThread>();
    if (thread_->Start(Run, this)) return true;
    g_RunnerLog->Output("Error %d creating ogg thread\n", static_cast<int>(thread_->lastError));
    thread_.reset();
    return false;
}

// Expects the stop flag to be set already. Without it the wait would not return, and the tick run
// here in place of a thread would not close the channels.
void OggWorker::EndThread()
{
    if (thread_)
    {
        thread_->WaitForExit();
        thread_.reset();
        return;
    }
    // Nothing runs the ticks of a thread that was never started.
    Tick();
}

uint32_t OggWorker::Run(CThread* thread)
{
    auto* self = static_cast<OggWorker*>(thread->argument);
    for (;;)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!self->Tick()) return 0;
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // A tick of 5 ms is followed by a sleep of 11; one of 20 ms gives -4, and the next tick
        // starts straight away.
        const int rest = kTickMilliseconds - static_cast<int>(spent.count());
        if (rest > 0) Thread_Sleep(rest);
    }
}

// Appends to the text still waiting, so several posts between two flushes come out joined. One
// post is cut at 255 characters, and the whole at the size of the buffer. Formatting is done
// before the lock to keep it short.
void OggWorker::Post(const char* format, ...)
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

std::string OggWorker::TakeMessage()
{
    MutexLock lock(*mutex_);
    if (!hasMessage_) return {};
    std::string text = message_;
    message_[0] = '\0';
    hasMessage_ = false;
    return text;
}

// Returns false once a stop was requested, which ends Run's loop.
bool COggThread::Tick()
{
    bool stop = false;
    {
        // The whole hand-over in one locked pass; the work below runs on the copy.
        MutexLock lock(*mutex_);
        stop = stopRequested_;
        for (size_t k = 0; k < channels.size(); ++k)
        {
            SOggChannel& channel = *channels[k];
            // Clearing the command while copying it makes each one run once; whatever is queued
            // from here on waits for the next tick.
            taken_[k] = channel.command;
            channel.command = 0;
            channel.activeSound = channel.pendingSound;
            channel.positionMs = static_cast<int>(channel.positionSeconds * 1000.0f);
        }
    }
    if (stop)
    {
        // CloseAll takes the mutex itself, so it is called after the locked block has ended.
        CloseAll();
        return false;
    }
    for (size_t k = 0; k < channels.size(); ++k)
    {
        SOggChannel& channel = *channels[k];
        const uint8_t command = taken_[k];
        if (command == 0 && channel.openState == kOggClosed) continue;
        // A start also closes first, since the channel may still hold its previous stream. Stop is
        // compared as a whole value, not as a bit, because it is never combined with others.
        if ((command & kOggStart) != 0 || command == kOggStop)
        {
            channel.Close();
            // A stop that finds the stream not started yet ends it all the
            // same, so the poll releases its voice.
            if (command == kOggStop) ClearActive(channel);
        }
        // A seek bit beside a start means its opening position, not a second step; without the bit
        // the stream begins at 0.
        if ((command & kOggStart) != 0)
            channel.Start(*this, (command & kOggLoop) != 0,
                          (command & kOggSeek) != 0 ? channel.positionMs : 0,
                          (command & kOggStartPaused) != 0);
        else if ((command & kOggSeek) != 0)
            channel.Seek(*this, channel.positionMs);
        // Runs in the same tick as a successful start, so a new stream does not wait a period for
        // its first update.
        if (channel.openState != kOggClosed) channel.Update(*this, channel.openState == kOggLooping);
    }
    return true;
}

// Clears active even where a start is still queued, unlike ClearActive: no later tick would carry
// that start out.
void COggThread::CloseAll()
{
    MutexLock lock(*mutex_);
    for (auto& channel : channels)
    {
        channel->Close();
        channel->active = false;
    }
}

// Replaces whatever command was waiting; a stop lost this way does no harm, as a start closes the
// old stream anyway. A looped play from 2.5 seconds queues start, loop and seek, and the tick
// turns the position into 2500 ms.
void COggThread::QueuePlay(int channel, CAudioSound* sound, bool loop, float startSeconds)
{
    MutexLock lock(*mutex_);
    SOggChannel& c = *channels[static_cast<size_t>(channel)];
    c.command = kOggStart | (loop ? kOggLoop : 0);
    if (startSeconds > 0.0f)
    {
        c.command |= kOggSeek;
        c.positionSeconds = startSeconds;
    }
    else
    {
        c.positionSeconds = 0.0f;
    }
    c.pendingSound = sound;
    // Set here rather than by the worker; otherwise the poll could release the voice before the
    // start is picked up.
    c.active = true;
    c.blocksPlayed = 0;
}

// Overwrites a start that is still waiting, so that sound is never opened. The channel stays
// active until the worker has handled the stop.
void COggThread::QueueStop(int channel)
{
    MutexLock lock(*mutex_);
    channels[static_cast<size_t>(channel)]->command = kOggStop;
}

void COggThread::QueueSeek(int channel, float seconds)
{
    MutexLock lock(*mutex_);
    SOggChannel& c = *channels[static_cast<size_t>(channel)];
    // A stop not carried out yet stays the whole command: with a seek bit
    // beside it, it would read as a seek and the stream would play on.
    if (c.command == kOggStop) return;
    // Added to the waiting bits, so a queued start is kept and begins at the new position. Of
    // several seeks within one tick the last wins.
    c.command |= kOggSeek;
    c.positionSeconds = seconds;
}

// Works on a start that is still queued; once the worker has taken it over, the call changes
// nothing.
void COggThread::MarkStartPaused(int channel, bool paused)
{
    MutexLock lock(*mutex_);
    SOggChannel& c = *channels[static_cast<size_t>(channel)];
    if ((c.command & kOggStart) == 0) return;
    if (paused)
        c.command |= kOggStartPaused;
    else
        c.command &= static_cast<uint8_t>(~kOggStartPaused);
}

bool COggThread::ChannelIsActive(int channel)
{
    MutexLock lock(*mutex_);
    return channels[static_cast<size_t>(channel)]->active;
}

void COggThread::ClearActive(SOggChannel& channel)
{
    MutexLock lock(*mutex_);
    // A start queued since this tick's hand-over is the next stream of the
    // channel: its voice must not be released for the end of this one.
    if ((channel.command & kOggStart) == 0) channel.active = false;
}

// Checks both sounds because, between a queued play and its hand-over, the old one may still be
// streaming while the new one waits.
bool COggThread::Holds(const CAudioSound* sound)
{
    MutexLock lock(*mutex_);
    for (auto& channel : channels)
        if ((channel->pendingSound == sound || channel->activeSound == sound) &&
            (channel->active || channel->command != 0))
            return true;
    return false;
}

// The text is taken first and logged after the lock is released, so the log does not hold up the
// worker. It goes through "%s" so that a percent sign in it is not read as a format.
void COggThread::FlushMessages()
{
    const std::string text = TakeMessage();
    if (text.empty()) return;
    g_RunnerLog->Output("(%d): ", index);
    g_RunnerLog->Output("%s", text.c_str());
}

// ---- the streaming manager ----

void COggAudio::Init(int threadCount, int sourceCount)
{
    // Creates the workers without starting them; GetThread does that on first use.
    threadCount_ = threadCount;
    // Rounded up so that every source has a channel: 10 sources on 4 threads give (10 + 3) / 4 = 3
    // each.
    channelsPerThread_ = threadCount > 0 ? (sourceCount + threadCount - 1) / threadCount : 0;
    threads_.clear();
    for (int t = 0; t < threadCount; ++t)
        threads_.push_back(std::make_unique<COggThread>());
}

void COggAudio::Quit()
{
    for (auto& thread : threads_)
        thread->Stop();
    threads_.clear();
    for (auto& group : syncGroups_)
        if (group) group->Stop();
    syncGroups_.clear();
    // With the counts at zero, GetThread and FindChannel answer null instead of indexing the
    // emptied list.
    threadCount_ = 0;
    channelsPerThread_ = 0;
}

// With 4 threads, id 9 is channel 9 / 4 = 2 of worker 9 % 4 = 1. The index is written on success
// alone; null means an id out of range or a worker that could not start.
COggThread* COggAudio::GetThread(int channelId, int* channelIndex)
{
    if (threadCount_ <= 0 || channelId < 0) return nullptr;
    const int index = channelId / threadCount_;
    if (index >= channelsPerThread_) return nullptr;
    COggThread* thread = threads_[static_cast<size_t>(channelId % threadCount_)].get();
    if (!thread->initialised)
        thread->Init(channelId % threadCount_, threadCount_, channelsPerThread_, startThreads);
    if (!thread->initialised) return nullptr;
    *channelIndex = index;
    return thread;
}

// Returns the channel's index within its worker, not the id passed in, or -1 on failure. With a
// sync group the sound becomes a member instead, the channel id is not used, and the result is
// AddMember's.
int COggAudio::PlaySound(int channelId, CAudioSound* sound, bool loop, float startSeconds, int syncGroup)
{
    if (sound->streamed && sound->resolvedPath.empty())
    {
        g_RunnerLog->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                            sound->fileName.c_str());
        return -1;
    }
    if (syncGroup != -1)
    {
        COggSyncGroup* group = GetSyncGroup(syncGroup);
        return group != nullptr ? group->AddMember(sound, loop, startSeconds) : -1;
    }
    int index = 0;
    COggThread* thread = GetThread(channelId, &index);
    if (thread == nullptr) return -1;
    thread->QueuePlay(index, sound, loop, startSeconds);
    return index;
}

void COggAudio::StopSound(int channelId)
{
    int index = 0;
    if (COggThread* thread = GetThread(channelId, &index)) thread->QueueStop(index);
}

void COggAudio::SetSoundPosition(int channelId, float seconds)
{
    int index = 0;
    if (COggThread* thread = GetThread(channelId, &index)) thread->QueueSeek(index, seconds);
}

// The source index doubles as the channel id. A source neither playing nor paused may belong to a
// start still in the queue, so the pause is noted on that command instead.
void COggAudio::PauseSound(int sourceIndex)
{
    const al::SourceState state = al::GetSourceState(g_Audio.sources[static_cast<size_t>(sourceIndex)]);
    if (state == al::SourceState::Playing)
    {
        al::SourcePause(g_Audio.sources[static_cast<size_t>(sourceIndex)]);
        return;
    }
    if (state == al::SourceState::Paused) return;
    int index = 0;
    if (COggThread* thread = GetThread(sourceIndex, &index)) thread->MarkStartPaused(index, true);
}

// The reverse of PauseSound: takes the pause mark off a start the worker has not taken over yet.
void COggAudio::ResumeSound(int sourceIndex)
{
    const al::SourceState state = al::GetSourceState(g_Audio.sources[static_cast<size_t>(sourceIndex)]);
    if (state == al::SourceState::Paused)
    {
        al::SourcePlay(g_Audio.sources[static_cast<size_t>(sourceIndex)]);
        return;
    }
    if (state == al::SourceState::Playing) return;
    int index = 0;
    if (COggThread* thread = GetThread(sourceIndex, &index)) thread->MarkStartPaused(index, false);
}

// Unlike GetThread it never starts a worker. The pointer is good until that worker is stopped,
// which frees its channels.
SOggChannel* COggAudio::FindChannel(int channelId)
{
    if (threadCount_ <= 0 || channelId < 0) return nullptr;
    const size_t index = static_cast<size_t>(channelId / threadCount_);
    COggThread* thread = threads_[static_cast<size_t>(channelId % threadCount_)].get();
    if (!thread->initialised || index >= thread->channels.size()) return nullptr;
    return thread->channels[index].get();
}

void COggAudio::Tick(std::vector<std::unique_ptr<CAudioVoice>>& voices)
{
    for (auto& thread : threads_)
    {
        if (!thread->initialised) continue;
        thread->FlushMessages();
        for (size_t k = 0; k < thread->channels.size(); ++k)
        {
            const int id = thread->channels[k]->channelId;
            // Ids grow with k, so once one lies past the voices the rest of this worker's do too.
            if (static_cast<size_t>(id) >= voices.size()) break;
            CAudioVoice* voice = voices[static_cast<size_t>(id)].get();
            if (voice->active && voice->isOggVoice && !thread->ChannelIsActive(static_cast<int>(k)))
                Audio_ReleaseVoice(voice);
        }
    }
}

// Runs one tick of everything on the calling thread. The work after a hand-over is not locked, so
// this belongs to workers that have no thread of their own.
void COggAudio::RunThreadTicks()
{
    for (auto& thread : threads_)
        if (thread->initialised) thread->Tick();
    for (auto& group : syncGroups_)
        if (group) group->Tick();
}

bool COggAudio::SoundInUse(const CAudioSound* sound)
{
    // A worker not initialised has no mutex yet, so Holds must not be called on it.
    for (auto& thread : threads_)
        if (thread->initialised && thread->Holds(sound)) return true;
    for (auto& group : syncGroups_)
        if (group && group->Holds(sound)) return true;
    return false;
}

// ---- sync groups ----

COggSyncGroup* COggAudio::GetSyncGroup(int index)
{
    // An emptied slot also gives null, so callers need a single check for a bad index and a
    // destroyed group.
    if (index < 0 || static_cast<size_t>(index) >= syncGroups_.size()) return nullptr;
    return syncGroups_[static_cast<size_t>(index)].get();
}

int COggAudio::CreateSyncGroup(bool loop)
{
    const size_t slot = Audio_TakeSlot(syncGroups_, 1);
    syncGroups_[slot] = std::make_unique<COggSyncGroup>(loop);
    syncGroups_[slot]->Init(static_cast<int>(slot), channelsPerThread_, startThreads);
    return static_cast<int>(slot);
}

void COggAudio::DestroySyncGroup(int index)
{
    COggSyncGroup* group = GetSyncGroup(index);
    if (group == nullptr) return;
    group->Stop();
    // The slot is emptied rather than erased, which keeps the indexes of the other groups valid.
    syncGroups_[static_cast<size_t>(index)].reset();
}

void COggAudio::StartSyncGroup(int index)
{
    if (COggSyncGroup* group = GetSyncGroup(index)) group->Command(COggSyncGroup::kStartMark);
}

void COggAudio::StopSyncGroup(int index)
{
    if (COggSyncGroup* group = GetSyncGroup(index)) group->Command(COggSyncGroup::kStopMark);
}

void COggAudio::PauseSyncGroup(int index)
{
    if (COggSyncGroup* group = GetSyncGroup(index)) group->Command(COggSyncGroup::kPauseMark);
}

void COggAudio::ResumeSyncGroup(int index)
{
    if (COggSyncGroup* group = GetSyncGroup(index)) group->Command(COggSyncGroup::kResumeMark);
}

bool COggAudio::SyncGroupIsPlaying(int index)
{
    COggSyncGroup* group = GetSyncGroup(index);
    return group != nullptr && group->IsPlaying();
}

// -1 tells a missing group apart from one at position 0.
float COggAudio::GetSyncGroupPosition(int index)
{
    COggSyncGroup* group = GetSyncGroup(index);
    return group != nullptr ? group->Position() : -1.0f;
}

void COggAudio::DrawSyncDebug(std::vector<AudioOverlayItem>& items, int lineHeight)
{
    if (COggSyncGroup* group = GetSyncGroup(debugGroup_)) group->DrawDebug(items, lineHeight);
}
