#pragma once
// Calling built-in routines from tests: arguments built from plain numbers and
// texts, the result read back, runtime errors caught (headless, no exit).

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <variant>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "platform/Headless.h"
#include "runner/Console.h"
#include "runner/MainLoop.h"

// One argument: a real or a text.
using Arg = std::variant<double, const char*>;

// Runs a routine once; owns its arguments and result.
class Call {
public:
    Call(BuiltInRoutine routine, std::initializer_list<Arg> args) {
        for (const Arg& a : args) {
            ScriptValue v;
            if (const double* d = std::get_if<double>(&a)) {
                v.SetReal(*d);
            } else {
                v.SetString(std::get<const char*>(a));
            }
            args_.push_back(std::move(v));
        }
        Run(routine);
    }
    // Takes the values over (moved-from values are left holding nothing).
    Call(BuiltInRoutine routine, std::vector<ScriptValue>&& args) : args_(std::move(args)) { Run(routine); }
    ~Call() {
        result.Clear();
        for (ScriptValue& a : args_) a.Clear();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    double Real() const {
        EXPECT_EQ(VALUE_KIND_REAL, result.Kind());
        return result.real;
    }
    std::string Text() const {
        EXPECT_EQ(VALUE_KIND_STRING, result.Kind());
        const char* text = result.GetText();
        return text != nullptr ? text : "";
    }

    ScriptValue result;
    std::vector<ScriptValue> args_;

private:
    void Run(BuiltInRoutine routine) {
        routine(result, nullptr, nullptr, static_cast<int>(args_.size()), args_.data());
    }
};

// Fixture: errors are reported headless and a raised error does not end the
// process; Reported() answers whether a report containing a text was made.
class BuiltInTest : public ::testing::Test {
protected:
    struct SilentConsole : tagIConsole {
        void OutputV(const char*, va_list) override {}
    };

    void SetUp() override {
        Error_ResetState();
        Platform_SetHeadless(true);
        savedOutput_ = g_GameOutput;
        g_GameOutput = &console_;
        Error_SetExitHook([](int) {});
    }
    void TearDown() override {
        Error_SetExitHook(nullptr);
        g_GameOutput = savedOutput_;
        Error_ResetState();
        Platform_SetHeadless(false);
        RoomRequest = ROOM_REQUEST_NONE;
    }

    // True when the last report holds `message`; clears the error state.
    static bool Reported(const char* message) {
        const bool found = std::string(Error_LastText()).find(message) != std::string::npos;
        Error_ResetState();
        RoomRequest = ROOM_REQUEST_NONE;
        return found;
    }

private:
    SilentConsole console_;
    tagIConsole* savedOutput_ = nullptr;
};
