// A sync group: streamed sounds played in step. A thread of the group's own
// decodes the members side by side, mixes them sample by sample into one
// 16-bit stream and plays that on a source of its own, so the members can
// never drift apart. A member's gain may change while the group plays; a
// member below 0.01 is not decoded and catches up by a seek once it is
// audible again. The main thread only sets command marks and queues member
// starts under the group's lock; the group thread takes them in one locked
// pass at the start of each tick.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioDebug.h"
#include "audio/OggAudio.h"

class COggSyncGroup final : public OggWorker
{
  public:
    enum CommandMark : uint8_t
    {
        kStartMark = 1,
        kStopMark = 2,
        kPauseMark = 4,
        kResumeMark = 8,
    };

    explicit COggSyncGroup(bool loop);
    ~COggSyncGroup() override;
    COggSyncGroup(const COggSyncGroup&) = delete;
    COggSyncGroup& operator=(const COggSyncGroup&) = delete;

    // Builds `capacity` members, the staging block, the source and its two
    // buffers, and starts the group thread unless the caller ticks it.
    void Init(int index, int capacity, bool startThread);
    // Asks the thread to stop and waits for it; prints what it left to say.
    void Stop();
    // The member slot the sound starts on, or -1 once the group is full.
    int AddMember(CAudioSound* sound, bool loop, float startSeconds);
    // Start, stop, pause or resume, carried out at the next tick. A start
    // needs a member; a stop clears the playing mark at once.
    void Command(CommandMark mark);
    bool IsPlaying();
    // Seconds since the start, at the first member's rate.
    float Position();
    bool Holds(const CAudioSound* sound);
    // One tick of the group thread; false once a stop was asked for.
    bool Tick() override;

    // The mixing work of a tick, open to measurement: the members opened
    // from their start with the first block mixed into the current half,
    // and one more block mixed there.
    void OpenMembers();
    void MixBlock(bool loop);
    int16_t* CurrentHalf();
    void ClearCurrentHalf();

    // The lines of the sync debug overlay, at the overlay's line height.
    void DrawDebug(std::vector<AudioOverlayItem>& items, int lineHeight);

    int index = 0;
    // Written by the group thread; the main thread reads them for the
    // position and the overlay.
    std::atomic<int> fails{0};
    std::atomic<int64_t> samplesQueued{0};
    std::atomic<int64_t> samplesMixed{0};
    std::vector<std::unique_ptr<SOggChannel>> members;

  private:
    void StartPlaying(bool loop);
    void StopPlaying();
    void Refill(bool loop);
    void CloseMember(SOggChannel& member);
    bool MemberIsActive(SOggChannel& member);
    int BlockFrames() const;

    bool loop_ = false;
    int capacity_ = 0;
    int memberCount_ = 0; // next member slot; never decreases
    int membersUsed_ = 0; // one past the last member with a sound, from a start
    int channels_ = 1;    // of the output, from the first member
    int rate_ = 0;
    int half_ = 0;
    uint8_t marks_ = 0;
    bool stopRequested_ = false;
    bool playing_ = false;
    bool initialised_ = false;
    std::unique_ptr<uint8_t[]> staging_;
    uint32_t source_ = 0;
    uint32_t buffers_[2] = {0, 0};
};
