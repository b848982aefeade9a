#pragma once
// `with` blocks of compiled code: a snapshot of the target instances, handed
// out one by one as self, with self and other restored at the end.
//
//   WithIterator it;
//   if (WithIterator_Begin(&it, &self, &other, target) > 0) {
//       do { ...body... } while (WithIterator_Next(&it, &self));
//   }
//   WithIterator_End(&it, &self, &other);

class CInstance;

struct WithIterator
{
    CInstance* savedSelf = nullptr;
    CInstance* savedOther = nullptr;
    CInstance** instances = nullptr; // entry 0 is the end marker; null when nothing to visit
    CInstance** cursor = nullptr;    // one past the next entry to hand out
};

// Answers how many instances the block visits; 0 or less: the body is not run.
int WithIterator_Begin(WithIterator* iterator, CInstance** self, CInstance** other, int target);
bool WithIterator_Next(WithIterator* iterator, CInstance** self);
void WithIterator_End(WithIterator* iterator, CInstance** self, CInstance** other);

// Runs body once per target instance with self and other set for it; the
// readable form of the loop above for hand-written units.
template <typename Body> void WithInstances(CInstance*& self, CInstance*& other, int target, Body body)
{
    WithIterator iterator;
    if (WithIterator_Begin(&iterator, &self, &other, target) > 0)
    {
        do
        {
            body();
        } while (WithIterator_Next(&iterator, &self));
    }
    WithIterator_End(&iterator, &self, &other);
}
