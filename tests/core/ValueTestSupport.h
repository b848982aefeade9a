#pragma once
// Shared fixture of the value tests: runtime errors are caught (headless, no
// process exit) so a test can read what a value operation raised.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "support/ErrorCatchingTest.h"
#include "world/RoomRequest.h"

class ValueTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        g_ArrayIndexError = ArrayIndexError{false, 0, 0, 0, 0};
        bytesBefore_ = MemoryManager::BytesInUse();
    }

    // The message of the runtime error raised since the last call, "" when
    // none was raised; each raise is fatal, so the error state is reset.
    std::string TakeRaised()
    {
        std::string text = g_Error.errorAborting ? Error_LastText() : "";
        Error_ResetState();
        RoomRequest = ROOM_REQUEST_NONE;
        const size_t start = text.find("\n\n\n");
        const size_t end = text.find("\n#", start == std::string::npos ? 0 : start);
        if (start == std::string::npos) return text;
        return text.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
    }

    // True when every manager block made since SetUp has been released.
    bool NoBlocksLeft() const { return MemoryManager::BytesInUse() == bytesBefore_; }

  private:
    uint32_t bytesBefore_ = 0;
};
