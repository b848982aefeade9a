// Test helper: while it lives, the named game scripts are replaced by a
// recorder of their calls (arguments and self), optionally with a stand-in
// behaviour. Tests so check which scripts a unit calls, in which order, and
// stay independent of what those scripts do.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/CodeTable.h"
#include "tests/support/BuiltInCall.h"

namespace gametest
{

struct ScriptCall
{
    std::string script;
    std::vector<HeldValue> args;
    CInstance* self;
};

class ScriptSpy
{
  public:
    using Behaviour = std::function<void(CInstance* self, int argc, ScriptValue** args)>;

    ScriptSpy(std::initializer_list<const char*> scripts)
    {
        Active() = this;
        for (const char* script : scripts)
        {
            const std::string unit = std::string("qbl_Script_") + script;
            for (int k = 0; k < g_GameCodeTableCount; ++k)
            {
                CodeTableEntry& entry = g_GameCodeTable[k];
                if (entry.name == nullptr || unit != entry.name) continue;
                const size_t slot = spied_.size();
                EXPECT_LT(slot, kSlots) << "too many spied scripts";
                if (slot >= kSlots) break;
                spied_.push_back({script, &entry, entry.scriptUnit, {}});
                entry.scriptUnit = Trampolines()[slot];
            }
        }
    }
    ~ScriptSpy()
    {
        for (const Spied& spied : spied_)
            spied.entry->scriptUnit = spied.original;
        Active() = nullptr;
    }
    ScriptSpy(const ScriptSpy&) = delete;
    ScriptSpy& operator=(const ScriptSpy&) = delete;

    // What a spied script does when called (its calls are recorded anyway).
    void Act(const std::string& script, Behaviour behaviour)
    {
        for (Spied& spied : spied_)
            if (spied.script == script) spied.behaviour = std::move(behaviour);
    }
    const std::vector<ScriptCall>& Calls() const { return calls_; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ScriptCall& call : calls_)
            names.push_back(call.script);
        return names;
    }
    int Count(const std::string& script) const
    {
        int count = 0;
        for (const ScriptCall& call : calls_)
            count += call.script == script ? 1 : 0;
        return count;
    }
    void Clear() { calls_.clear(); }

    // A fingerprint of the calls so far: each script's name and arguments
    // (as numbers, printed to 17 digits) in order, FNV-1a hashed, so a table
    // of pinned fingerprints shows any change in what is called or in what
    // order.
    uint64_t Fingerprint() const
    {
        std::string text;
        for (const ScriptCall& call : calls_)
        {
            text += call.script + "(";
            for (const HeldValue& arg : call.args)
            {
                char number[32];
                std::snprintf(number, sizeof number, "%.17g,", arg.Real());
                text += number;
            }
            text += ");";
        }
        uint64_t hash = 14695981039346656037ull;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return hash;
    }

  private:
    static constexpr size_t kSlots = 24;
    struct Spied
    {
        std::string script;
        CodeTableEntry* entry;
        ScriptUnit original;
        Behaviour behaviour;
    };

    static ScriptSpy*& Active()
    {
        static ScriptSpy* active = nullptr;
        return active;
    }
    template <size_t Slot>
    static ScriptValue* Hit(CInstance* self, CInstance*, ScriptValue& result, int argc, ScriptValue** args)
    {
        ScriptSpy* spy = Active();
        Spied& spied = spy->spied_[Slot];
        ScriptCall call{spied.script, {}, self};
        for (int k = 0; k < argc; ++k)
            call.args.emplace_back(ScriptValue(*args[k]));
        spy->calls_.push_back(std::move(call));
        if (spied.behaviour) spied.behaviour(self, argc, args);
        result.SetUndefined();
        return &result;
    }
    template <size_t... Slots>
    static std::array<ScriptUnit, kSlots> MakeTrampolines(std::index_sequence<Slots...>)
    {
        return {&Hit<Slots>...};
    }
    static const std::array<ScriptUnit, kSlots>& Trampolines()
    {
        static const std::array<ScriptUnit, kSlots> trampolines =
            MakeTrampolines(std::make_index_sequence<kSlots>());
        return trampolines;
    }

    std::vector<Spied> spied_;
    std::vector<ScriptCall> calls_;
};

} // namespace gametest
