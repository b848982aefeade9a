#pragma once
// The chain of active compiled-unit calls. Each unit keeps one frame in its own
// stack frame; the error report walks the chain from g_CallFrameTop along next.

struct CallFrame
{
    CallFrame* next;  // the frame that was on top when this one was pushed
    const char* name; // the unit's name
    int line;         // source line of the statement being run
};

// The most recent frame; null when no unit runs.
extern CallFrame* g_CallFrameTop;

// Pushes a frame for the lifetime of a unit call and pops it on every way out
// (return, early return or exception), so the chain always mirrors the native nesting.
class CallFrameScope
{
  public:
    CallFrameScope(const char* name, int line) : frame_{g_CallFrameTop, name, line}
    {
        g_CallFrameTop = &frame_;
    }
    ~CallFrameScope() { g_CallFrameTop = frame_.next; }
    CallFrameScope(const CallFrameScope&) = delete;
    CallFrameScope& operator=(const CallFrameScope&) = delete;

    // Called before each statement.
    void Line(int line) { frame_.line = line; }
    CallFrame& Frame() { return frame_; }

  private:
    CallFrame frame_;
};
