#pragma once
// Walks the attributes of one start or empty-element tag in document order, strict XML syntax:
// name, optional blanks, '=', optional blanks, a value in matching single or double quotes.
// A malformed attribute is reported as an error and the walk goes on after it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "common/result.hpp"

namespace vantorel::xml {

struct Attribute {
    std::string_view name;       // qualified name as written
    std::string_view raw_value;  // between the quotes, not unescaped
};

enum class AttributeError : uint8_t {
    InvalidName,    // does not start with a name character; skipped up to the next blank
    MissingEquals,  // a name without '='
    MissingValue,   // '=' at the end of the tag
    UnquotedValue,  // value not in quotes; skipped up to the next blank
    Unterminated,   // opening quote without its closing one
    DuplicateName,  // a name already seen in this tag; the first one stands
};

std::string_view display(AttributeError error);

class AttributeIterator {
  public:
    // region: the tag's text after the element name, without the closing "/>" or ">".
    explicit AttributeIterator(std::string_view region)
        : p_(region.data()), end_(p_ + region.size()) {}

    // Next attribute or error; nullopt after the last one.
    std::optional<Result<Attribute, AttributeError>> next();

  private:
    bool seen_before(std::string_view name);
    void skip_token();

    const char* p_;
    const char* end_;
    // Names seen so far: a few inline, a set once a tag has many.
    static constexpr size_t kInline = 16;
    std::array<std::string_view, kInline> seen_{};
    std::array<uint64_t, kInline> seen_sig_{};
    size_t seen_count_ = 0;
    std::unique_ptr<std::unordered_set<std::string_view>> many_;
};

}  // namespace vantorel::xml
