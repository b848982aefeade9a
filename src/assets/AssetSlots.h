#pragma once
// The numbered list of one kind of asset (sprites, backgrounds). Each slot
// holds an asset and its name, or nothing once the asset is deleted, so that
// every other index keeps its asset. Slots live on the heap: a name's
// characters stay where they are while the list grows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <typename Asset> class AssetSlots
{
  public:
    struct Slot
    {
        std::unique_ptr<Asset> asset;
        std::string name;
    };

    void Clear() { slots_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(slots_.size()); }

    // A new empty slot at the end of the list.
    Slot& Append()
    {
        slots_.push_back(std::make_unique<Slot>());
        return *slots_.back();
    }

    void RemoveLast()
    {
        if (!slots_.empty()) slots_.pop_back();
    }

    // The slot at index; null past either end of the list.
    Slot* At(int32_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
        return slots_[static_cast<size_t>(index)].get();
    }

    // The asset at index; null for an empty slot or an index past the list.
    Asset* Data(int32_t index)
    {
        Slot* slot = At(index);
        return slot != nullptr ? slot->asset.get() : nullptr;
    }

    const char* Name(int32_t index)
    {
        Slot* slot = At(index);
        return slot != nullptr && slot->asset != nullptr ? slot->name.c_str() : "<undefined>";
    }

    // The index of the first asset of that name; -1 when none has it.
    int32_t Find(const char* name) const
    {
        if (name == nullptr) return -1;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i]->asset != nullptr && slots_[i]->name == name) return static_cast<int32_t>(i);
        return -1;
    }

    // Empties the slot of the asset at index; false when it holds none.
    bool Delete(int32_t index)
    {
        Slot* slot = At(index);
        if (slot == nullptr || slot->asset == nullptr) return false;
        slot->asset.reset();
        slot->name.clear();
        return true;
    }

    // Every asset in index order, empty slots skipped.
    template <typename Visit> void ForEachAsset(Visit visit) const
    {
        for (const auto& slot : slots_)
            if (slot->asset != nullptr) visit(*slot->asset);
    }

  private:
    std::vector<std::unique_ptr<Slot>> slots_;
};
