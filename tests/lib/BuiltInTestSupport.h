#pragma once
// Calling built-in routines from tests: arguments built from plain numbers and
// texts, the result read back, runtime errors caught (headless, no exit).

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "support/ErrorCatchingTest.h"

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
using BuiltInTest = ErrorCatchingTest;
