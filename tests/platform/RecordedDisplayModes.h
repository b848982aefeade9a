#pragma once
// A stand-in for the display-mode calls: it offers the modes it is given,
// records every switch and restore, and is put in place for its lifetime.

#include <utility>
#include <vector>

#include "platform/window/DisplayModes.h"

namespace displaytest
{

class RecordedDisplayModes : public PlatformDisplayModeCalls
{
  public:
    explicit RecordedDisplayModes(std::vector<PlatformDisplayMode> offered) : offered_(std::move(offered))
    {
        PlatformDisplayModes_SetCalls(this);
    }
    ~RecordedDisplayModes() override { PlatformDisplayModes_SetCalls(nullptr); }
    RecordedDisplayModes(const RecordedDisplayModes&) = delete;
    RecordedDisplayModes& operator=(const RecordedDisplayModes&) = delete;

    std::vector<PlatformDisplayMode> List() override { return offered_; }
    bool SetFullScreenMode(const PlatformDisplayMode& mode) override
    {
        switches.push_back(mode);
        if (refuseSwitches == 0) return true;
        --refuseSwitches;
        return false;
    }
    void RestoreDesktopMode() override { ++restores; }

    std::vector<PlatformDisplayMode> switches;
    int restores = 0;
    int refuseSwitches = 0; // this many switches are refused, as a display may

  private:
    std::vector<PlatformDisplayMode> offered_;
};

} // namespace displaytest
