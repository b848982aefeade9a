// Test helper: while it lives, every draw built-in ("draw_" names, the
// getters aside) called through the function table is recorded with its
// arguments and the drawing state it met (the font last set while recording,
// the draw colour and alpha), then runs as usual. Tests pin exact positions
// and states this way without looking at pixels. Make it after the runner has
// registered its built-ins; only one lives at a time.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "tests/support/BuiltInCall.h"

struct DrawCall
{
    std::string name;
    std::vector<HeldValue> args;
    int font; // the font last set while recording; -1 before any
    double colour;
    double alpha;

    double Number(size_t k) const { return args.at(k).Real(); }
    std::string Text(size_t k) const { return args.at(k).Text(); }
};

class DrawRecorder
{
  public:
    DrawRecorder()
    {
        Active() = this;
        for (int index = 0; index < Function_Count(); ++index)
        {
            const BuiltInEntry entry = BuiltInAt(index);
            if (entry.record == nullptr || !Recorded(entry.record->name)) continue;
            originals_[entry.record] = entry.routine;
            entry.record->routine = &Record;
        }
        colourGetter_ = Getter("draw_get_colour");
        alphaGetter_ = Getter("draw_get_alpha");
    }
    ~DrawRecorder()
    {
        for (const auto& [record, routine] : originals_)
            record->routine = routine;
        Active() = nullptr;
    }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    const std::vector<DrawCall>& Calls() const { return calls_; }
    // The calls of one built-in, in order.
    std::vector<DrawCall> Named(const std::string& name) const
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls_)
            if (call.name == name) found.push_back(call);
        return found;
    }
    // The texts drawn, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const DrawCall& call : Named("draw_text"))
            texts.push_back(call.args.at(2).GetText() != nullptr ? call.Text(2) : std::string());
        return texts;
    }
    void Clear() { calls_.clear(); }

  private:
    static DrawRecorder*& Active()
    {
        static DrawRecorder* active = nullptr;
        return active;
    }
    static bool Recorded(const char* name)
    {
        return std::strncmp(name, "draw_", 5) == 0 && std::strncmp(name, "draw_get_", 9) != 0;
    }
    BuiltInRoutine Getter(const char* name) const
    {
        int index = -1;
        return Function_Find(name, &index) ? BuiltInAt(index).routine : nullptr;
    }
    double Current(BuiltInRoutine getter) const
    {
        if (getter == nullptr) return -1;
        HeldValue value;
        getter(value, nullptr, nullptr, 0, nullptr);
        return Value_ToNumber(value);
    }

    static void Record(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
    {
        DrawRecorder* recorder = Active();
        BuiltInFunction* record = g_CurrentFunction;
        DrawCall call{record->name,
                      {},
                      recorder->font_,
                      recorder->Current(recorder->colourGetter_),
                      recorder->Current(recorder->alphaGetter_)};
        for (int k = 0; k < argc; ++k)
            call.args.emplace_back(ScriptValue(args[k]));
        const bool setsFont = call.name == "draw_set_font";
        recorder->calls_.push_back(std::move(call));
        recorder->originals_.at(record)(result, self, other, argc, args);
        if (setsFont && argc > 0) recorder->font_ = static_cast<int>(Value_ToNumber(args[0]));
    }

    std::map<BuiltInFunction*, BuiltInRoutine> originals_;
    std::vector<DrawCall> calls_;
    BuiltInRoutine colourGetter_ = nullptr;
    BuiltInRoutine alphaGetter_ = nullptr;
    int font_ = -1;
};
