// Numbers open files or sockets as the target does, whatever the machine's own descriptors are.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/descriptors.h"

namespace kest::host {

// Entries are shared, since a task may be waiting on one while another task closes it.
template <class Id, class Entry>
class DescriptorTable {
 public:
  // The lowest free number, or None.
  Id add(std::shared_ptr<Entry> entry) {
    const auto free = std::find(entries_.begin() + platform::kFirstDescriptor, entries_.end(), nullptr);
    if (free == entries_.end()) return Id::None;
    *free = std::move(entry);
    return static_cast<Id>(free - entries_.begin());
  }

  // Both give null for a number that is not open.
  std::shared_ptr<Entry> find(Id id) const { return indexOf(id) < entries_.size() ? entries_[indexOf(id)] : nullptr; }
  std::shared_ptr<Entry> remove(Id id) { return find(id) ? std::move(entries_[indexOf(id)]) : nullptr; }

  std::vector<Id> ids() const {
    std::vector<Id> open;
    for (size_t k = 0; k < entries_.size(); ++k) {
      if (entries_[k]) open.push_back(static_cast<Id>(k));
    }
    return open;
  }

 private:
  static size_t indexOf(Id id) { return static_cast<size_t>(id); }

  std::array<std::shared_ptr<Entry>, platform::kLastDescriptor + 1> entries_;
};

}  // namespace kest::host
