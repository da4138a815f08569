#pragma once
// The attributes of one element: unescaped values by name, in insertion order. clear() keeps the
// allocated texts, so one map reused from tag to tag stops allocating once it has warmed up.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

class AttributeMap {
  public:
    using Entry = std::pair<std::string, std::string>;

    // The value of an exactly matching name, or nullptr.
    const std::string* find(std::string_view name) const {
        for (size_t i = 0; i < size_; ++i) {
            if (entries_[i].first == name) return &entries_[i].second;
        }
        return nullptr;
    }

    // Inserts the pair; an existing name gets the new value.
    void insert_or_assign(std::string_view name, std::string_view value) {
        for (size_t i = 0; i < size_; ++i) {
            if (entries_[i].first == name) {
                entries_[i].second.assign(value);
                return;
            }
        }
        append_new(name, value);
    }

    // Appends a pair whose name the caller knows is not in the map yet.
    void append_new(std::string_view name, std::string_view value) {
        if (size_ == entries_.size()) entries_.emplace_back();
        entries_[size_].first.assign(name);
        entries_[size_].second.assign(value);
        ++size_;
    }

    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + size_; }

  private:
    std::vector<Entry> entries_;
    size_t size_ = 0;
};

}  // namespace vantorel
