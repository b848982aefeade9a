#include "game/story/DialogLine.h"

#include "core/WithIterator.h"

namespace
{
const GameVar a = InstanceVar("a");
const GameVar str_ = GlobalVar("str_");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
} // namespace

bool LanderExists(CInstance* self, CInstance* other)
{
    return Real(Call(instance_number, self, other, res::oLander)) >= 1;
}

bool TextboxOpen(CInstance* self, CInstance* other)
{
    return Truth(Call(instance_exists, self, other, res::oTextbox));
}

bool ClearTheWay(CInstance* self, CInstance* other, LineKind kind)
{
    switch (kind)
    {
    case LineKind::Quiet:
        return !TextboxOpen(self, other);
    case LineKind::QuietNoSequence:
        return !TextboxOpen(self, other) && !Truth(Call(instance_exists, self, other, res::oDialog));
    case LineKind::Interrupting:
        WithInstances(self, other, res::oTextbox, [&] { Call(instance_destroy, self, other); });
        return true;
    case LineKind::Unconditional:
        return true;
    }
    return false;
}

void ShowLine(CInstance* self, CInstance* other, int boxObject, const char* text)
{
    Var(self, a) =
        Call(instance_create, self, other, Get(self, view_xview, 0), Get(self, view_yview, 0), boxObject);
    Global(str_).ElementForWrite(0) = UnitValue(text);
}

bool Say(CInstance* self, CInstance* other, LineKind kind, const char* text)
{
    if (!LanderExists(self, other) || !ClearTheWay(self, other, kind)) return false;
    ShowLine(self, other, res::oTextbox, text);
    return true;
}

int PickVariant(CInstance* self, CInstance* other, int count)
{
    return Int(Call(irandom, self, other, count - 1));
}
