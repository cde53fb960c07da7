// The kit's int handles: a slot index and the slot's generation packed into a positive int,
// so a handle that was freed never finds the object that later took its slot. A slot whose
// generation is used up is retired rather than reused. -1 is no handle.
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <typename T> class HandleTable {
  public:
    // The new object's handle; -1 only when every slot is taken.
    int Add(T value) {
        int index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() > static_cast<size_t>(kIndexMask)) return -1;
            index = static_cast<int>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& slot = slots_[static_cast<size_t>(index)];
        slot.value = std::make_unique<T>(std::move(value));
        return (slot.generation << kIndexBits) | index;
    }

    // nullptr for -1, a freed handle or anything that was never a handle. The object stays
    // where it is until it is removed.
    T* Get(int handle) {
        Slot* slot = Find(handle);
        return slot ? slot->value.get() : nullptr;
    }

    // false when the handle was not alive.
    bool Remove(int handle) {
        Slot* slot = Find(handle);
        if (!slot) return false;
        Release(*slot, handle & kIndexMask);
        return true;
    }

    // Every live object, in slot order.
    template <typename F> void ForEach(F f) {
        for (Slot& slot : slots_)
            if (slot.value) f(*slot.value);
    }

    void Clear() {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].value) Release(slots_[i], static_cast<int>(i));
        }
    }

  private:
    static constexpr int kIndexBits = 20;
    static constexpr int kIndexMask = (1 << kIndexBits) - 1;
    static constexpr int kMaxGeneration = (1 << (31 - kIndexBits)) - 1;

    struct Slot {
        int generation = 1;
        std::unique_ptr<T> value;
    };

    Slot* Find(int handle) {
        if (handle < 0) return nullptr;
        size_t index = static_cast<size_t>(handle & kIndexMask);
        if (index >= slots_.size()) return nullptr;
        Slot& slot = slots_[index];
        if (!slot.value || slot.generation != (handle >> kIndexBits)) return nullptr;
        return &slot;
    }

    void Release(Slot& slot, int index) {
        slot.value.reset();
        if (slot.generation == kMaxGeneration) return;
        ++slot.generation;
        free_.push_back(index);
    }

    std::vector<Slot> slots_;
    std::vector<int> free_;
};
