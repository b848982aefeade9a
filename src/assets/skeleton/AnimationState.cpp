/*
 * Plays animations on numbered tracks and writes their blended pose into a skeleton. SetAnimation
 * puts a TrackEntry on a track and hands it the one it replaces, Update advances the clocks and
 * drops finished fades, and Apply samples the timelines at those clocks. Tracks apply in index
 * order, so a higher track writes over what a lower one set. Apply changes only local bone values
 * and slots; the skeleton's UpdateWorldTransform has to follow before world positions match.
 */
#include "assets/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "assets/skeleton/Skeleton.h"

namespace skel
{

namespace
{

constexpr int32_t kMaxTracks = 64;

// The index of the last frame at or before `time`; -1 before the first.
int32_t FrameAt(const std::vector<float>& times, float time)
{
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return int32_t(after - times.begin()) - 1;
}

// The timeline's values at `time` (`width` of them), linear between frames.
bool Sample(const Timeline& timeline, float time, int32_t width, float* out)
{
    // Before the first frame there is no value, and the caller leaves the skeleton as it is. From
    // the last frame on, that frame's values hold.
    const int32_t frame = FrameAt(timeline.times, time);
    if (frame < 0) return false;
    // Values lie frame by frame, so with width 4 frame 2 starts at index 8.
    const auto at = [&](int32_t f, int32_t k) { return timeline.values[size_t(f * width + k)]; };
    if (size_t(frame) + 1 >= timeline.times.size())
    {
        for (int32_t k = 0; k < width; ++k)
            out[k] = at(frame, k);
        return true;
    }
    const float t0 = timeline.times[size_t(frame)], t1 = timeline.times[size_t(frame) + 1];
    const float percent = t1 > t0 ? (time - t0) / (t1 - t0) : 0.0f;
    for (int32_t k = 0; k < width; ++k)
    {
        float change = at(frame + 1, k) - at(frame, k);
        // Rotation takes the short way round: from 350 to 10 the change of -340 becomes 20, and
        // halfway gives 360 rather than 180.
        if (timeline.kind == TIMELINE_ROTATE) change -= 360.0f * std::round(change / 360.0f);
        out[k] = at(frame, k) + change * percent;
    }
    return true;
}

// Brings an angle to within half a turn of zero, so 270 becomes -90.
float WrapDegrees(float angle)
{
    return angle - 360.0f * std::round(angle / 360.0f);
}

void ApplyTimeline(const Timeline& timeline, Skeleton& skeleton, float time, float alpha)
{
    if (timeline.kind == TIMELINE_ATTACHMENT)
    {
        // Attachments cannot be blended, so alpha is ignored and the swap happens at once, even
        // when a fade has just begun.
        const int32_t frame = FrameAt(timeline.times, time);
        if (frame < 0) return;
        const std::string& name = timeline.names[size_t(frame)];
        skeleton.slots[size_t(timeline.target)].attachment =
            name.empty() ? nullptr : skeleton.GetAttachment(timeline.target, name);
        return;
    }
    float value[4];
    if (!Sample(timeline, time, Timeline::Width(timeline.kind), value)) return;
    if (timeline.kind == TIMELINE_COLOUR)
    {
        Slot& slot = skeleton.slots[size_t(timeline.target)];
        float* channels[4] = {&slot.r, &slot.g, &slot.b, &slot.a};
        // Colours are absolute, while the bone values below are relative to the setup pose.
        for (int k = 0; k < 4; ++k)
            *channels[k] += (value[k] - *channels[k]) * alpha;
        return;
    }
    Bone& bone = skeleton.bones[size_t(timeline.target)];
    const BoneData& setup = *bone.data;
    switch (timeline.kind)
    {
    case TIMELINE_ROTATE:
        // With setup 10, value 30 and the bone at 0, the target is 40 and alpha 0.5 turns the bone
        // to 20.
        bone.rotation += WrapDegrees(setup.rotation + value[0] - bone.rotation) * alpha;
        break;
    case TIMELINE_TRANSLATE:
        bone.x += (setup.x + value[0] - bone.x) * alpha;
        bone.y += (setup.y + value[1] - bone.y) * alpha;
        break;
    case TIMELINE_SCALE:
        // Scale frames are factors on the setup scale, not offsets, so a value of 1 means the
        // setup size.
        bone.scaleX += (setup.scaleX * value[0] - bone.scaleX) * alpha;
        bone.scaleY += (setup.scaleY * value[1] - bone.scaleY) * alpha;
        break;
    default:
        break;
    }
}

} // namespace

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const
{
    // With a duration of 2, time 5 plays as 1 and time 2 as 0. The duration check keeps fmod from
    // dividing by zero, which would give NaN.
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const Timeline& timeline : timelines)
        ApplyTimeline(timeline, skeleton, time, alpha);
}

bool AnimationStateData::SetMixByName(std::string_view from, std::string_view to, float seconds)
{
    const Animation* fromAnimation = data.FindAnimation(from);
    const Animation* toAnimation = data.FindAnimation(to);
    if (fromAnimation == nullptr || toAnimation == nullptr) return false;
    SetMix(fromAnimation, toAnimation, seconds);
    return true;
}

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float seconds)
{
    // The pair is ordered: a mix from one animation to another says nothing about the way back.
    // Setting it again overwrites.
    mixes_[{from, to}] = seconds;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const
{
    const auto found = mixes_.find({from, to});
    // A pair with no mix set gets 0, which SetAnimation treats as an immediate cut.
    return found != mixes_.end() ? found->second : 0.0f;
}

TrackEntry& AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop)
{
    // Out-of-range tracks are clamped, not refused: -1 plays on track 0 and 100 on track 63.
    track = std::clamp(track, 0, kMaxTracks - 1);
    // Growing leaves null entries on the tracks in between, so loops over `tracks` must check for
    // null.
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    std::unique_ptr<TrackEntry>& slot = tracks[size_t(track)];
    if (slot != nullptr)
    {
        // The outgoing animation is half of the mix key, so this must come before the entry is
        // moved away.
        entry->mixDuration = data.GetMix(slot->animation, animation);
        // Only the entry being replaced fades out; an older fade ends here.
        slot->previous.reset();
        if (entry->mixDuration > 0) entry->previous = std::move(slot);
    }
    slot = std::move(entry);
    // Called once the new entry is in place, so the listener finds it through Track.
    if (listener != nullptr) listener(*this, track);
    return *slot;
}

void AnimationState::Update(float seconds)
{
    for (auto& entry : tracks)
    {
        if (entry == nullptr) continue;
        // Time grows without wrapping; Animation::Apply does the looping.
        entry->time += seconds;
        if (entry->previous == nullptr) continue;
        // The outgoing animation keeps playing while it fades.
        entry->previous->time += seconds;
        entry->mixTime += seconds;
        if (entry->mixTime >= entry->mixDuration) entry->previous.reset();
    }
}

void AnimationState::Apply(Skeleton& skeleton) const
{
    for (const auto& entry : tracks)
    {
        if (entry == nullptr || entry->animation == nullptr) continue;
        if (entry->previous == nullptr)
        {
            entry->animation->Apply(skeleton, entry->time, entry->loop, 1.0f);
            continue;
        }
        const TrackEntry& previous = *entry->previous;
        // The old animation is applied in full and the new one blended over it: rotations 10 and
        // 50 at alpha 0.25 give 20. What only the old one animates stays at full strength until
        // the fade ends.
        if (previous.animation != nullptr)
            previous.animation->Apply(skeleton, previous.time, previous.loop, 1.0f);
        // SetAnimation keeps a previous entry only for a positive mixDuration, so this does not
        // divide by zero.
        const float alpha = std::min(1.0f, entry->mixTime / entry->mixDuration);
        entry->animation->Apply(skeleton, entry->time, entry->loop, alpha);
    }
}

void AnimationState::ClearTrack(int32_t track)
{
    // Also drops a fade in progress. The track count stays, and the skeleton keeps its last pose.
    if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}

const TrackEntry* AnimationState::Track(int32_t track) const
{
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

} // namespace skel
