// With QB_VM_PLAIN_DISPATCH in the environment, every test of the folder
// runs with the code's fast forms off, each instruction going its own way:
// the same expectations must hold both ways.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vm/VMFrame.h"

namespace
{

class PlainDispatchEnvironment : public testing::Environment
{
  public:
    void SetUp() override { g_VM.fastForms = std::getenv("QB_VM_PLAIN_DISPATCH") == nullptr; }
};

testing::Environment* const g_plainDispatch = testing::AddGlobalTestEnvironment(new PlainDispatchEnvironment);

} // namespace
