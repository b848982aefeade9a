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

// Puts `frame`, named `name`, on top of the chain, its line kept. A frame
// that one owner enters again and again (a run of the interpreter enters its
// own for each built-in it calls, one call at a time) costs these few
// stores per call, not a frame built anew.
[[gnu::always_inline]] inline void CallFrame_Enter(CallFrame& frame, const char* name)
{
    frame.next = g_CallFrameTop;
    frame.name = name;
    g_CallFrameTop = &frame;
}
// Takes the frame on top, `frame`, off the chain.
[[gnu::always_inline]] inline void CallFrame_Leave(const CallFrame& frame)
{
    g_CallFrameTop = frame.next;
}

// Puts `frame`, named `name`, back on top of the chain it was made over,
// whose top `frame.next` kept. For an owner whose calls all find the chain
// as it was when the frame was made, as every frame a call puts on top
// comes off before it returns: a run of the interpreter, which enters its
// frame for each built-in it calls, then costs two stores per call.
[[gnu::always_inline]] inline void CallFrame_EnterAgain(CallFrame& frame, const char* name)
{
    frame.name = name;
    g_CallFrameTop = &frame;
}

// Pushes a frame for the lifetime of a unit call and pops it on every way out
// (return, early return or exception), so the chain always mirrors the native nesting.
class CallFrameScope
{
  public:
    CallFrameScope(const char* name, int line) : frame_{nullptr, nullptr, line}
    {
        CallFrame_Enter(frame_, name);
    }
    ~CallFrameScope() { CallFrame_Leave(frame_); }
    CallFrameScope(const CallFrameScope&) = delete;
    CallFrameScope& operator=(const CallFrameScope&) = delete;

    // Called before each statement.
    void Line(int line) { frame_.line = line; }
    CallFrame& Frame() { return frame_; }

  private:
    CallFrame frame_;
};
