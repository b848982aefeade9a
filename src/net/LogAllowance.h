// A few log lines a second about what peers do: anyone who can reach a port
// can connect and close in a loop, and a line or two for each would bury
// the log (and the disk under it). Lines past the allowance are counted, and
// the count is written once their second is over.
#pragma once

#include <cstdint>

class LogAllowance
{
  public:
    explicit LogAllowance(int linesPerSecond) : linesPerSecond_(linesPerSecond) {}

    // True when a line may be written now; else it is counted.
    bool Allow();
    // Writes the count of the lines left out once their second is over.
    void Roll();
    int64_t Unlogged() const { return unlogged_; }

  private:
    void StartWindow(int64_t now);

    int linesPerSecond_;
    bool started_ = false;
    int64_t windowStart_ = 0;
    int lines_ = 0;
    int64_t unlogged_ = 0;
};
