// The objects the client calls back, registered through the bound entry
// points. A CCallback lives as a member of its owner and stays registered as
// long as the owner does; a CCallResult waits for one call at a time.
#pragma once

#include "services/SteamBinding.h"

template <int N> class CCallbackImpl : public CCallbackBase
{
  public:
    void Run(void* result, bool, SteamAPICall_t) override { Run(result); }
    using CCallbackBase::Run;
    int GetCallbackSizeBytes() override { return N; }
};

template <class Owner, class Result, int Id> class CCallback : public CCallbackImpl<sizeof(Result)>
{
  public:
    using Routine = void (Owner::*)(Result*);
    CCallback(Owner* owner, Routine routine) : owner_(owner), routine_(routine)
    {
        this->m_iCallback = Id;
        g_Steam.api.registerCallback(this, Id);
    }
    ~CCallback()
    {
        if ((this->m_nCallbackFlags & kCallbackFlagRegistered) != 0) g_Steam.api.unregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    using CCallbackImpl<sizeof(Result)>::Run;
    void Run(void* result) override { (owner_->*routine_)(static_cast<Result*>(result)); }

  private:
    Owner* owner_;
    Routine routine_;
};

template <class Owner, class Result, int Id> class CCallResult : public CCallbackBase
{
  public:
    using Routine = void (Owner::*)(Result*, bool ioFailure);
    CCallResult() { m_iCallback = Id; }
    ~CCallResult()
    {
        if (pending_ != 0) g_Steam.api.unregisterCallResult(this, pending_);
    }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall_t call, Owner* owner, Routine routine)
    {
        if (pending_ != 0) g_Steam.api.unregisterCallResult(this, pending_);
        pending_ = call;
        owner_ = owner;
        routine_ = routine;
        if (call != 0) g_Steam.api.registerCallResult(this, call);
    }
    void Run(void* result, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != pending_) return;
        pending_ = 0;
        (owner_->*routine_)(static_cast<Result*>(result), ioFailure);
    }
    void Run(void* result) override
    {
        pending_ = 0;
        (owner_->*routine_)(static_cast<Result*>(result), false);
    }
    int GetCallbackSizeBytes() override { return sizeof(Result); }

  private:
    SteamAPICall_t pending_ = 0;
    Owner* owner_ = nullptr;
    Routine routine_ = nullptr;
};
