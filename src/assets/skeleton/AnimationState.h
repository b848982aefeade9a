#pragma once
// Animation tracks over a skeleton: each track plays one animation, looping
// or not, and a change of animation on a track crossfades from the old one
// over the mix duration set for that pair.

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/skeleton/SkeletonData.h"

namespace skel
{

class AnimationStateData
{
  public:
    explicit AnimationStateData(const SkeletonData& skeletonData) : data(skeletonData) {}
    // False when either name names no animation.
    bool SetMixByName(std::string_view from, std::string_view to, float seconds);
    void SetMix(const Animation* from, const Animation* to, float seconds);
    float GetMix(const Animation* from, const Animation* to) const;
    const std::map<std::pair<const Animation*, const Animation*>, float>& Mixes() const { return mixes_; }

    const SkeletonData& data;

  private:
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

struct TrackEntry
{
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0;
    // The entry being faded out, and how far the fade has come.
    std::unique_ptr<TrackEntry> previous;
    float mixTime = 0, mixDuration = 0;
};

class AnimationState;
using AnimationListener = void (*)(AnimationState& state, int32_t track);

class AnimationState
{
  public:
    explicit AnimationState(const AnimationStateData& mixData) : data(mixData) {}
    TrackEntry& SetAnimation(int32_t track, const Animation* animation, bool loop);
    // Advances every track by `seconds`.
    void Update(float seconds);
    void Apply(class Skeleton& skeleton) const;
    void ClearTrack(int32_t track);
    int32_t TrackCount() const { return int32_t(tracks.size()); }
    // The entry of a track, null when the track is empty or out of range.
    const TrackEntry* Track(int32_t track) const;

    const AnimationStateData& data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
    void* rendererObject = nullptr;
    AnimationListener listener = nullptr;
};

} // namespace skel
