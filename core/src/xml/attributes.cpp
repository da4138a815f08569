/*
 * Cuts the text behind an element name into name and value views, one per call of next(), with a
 * single cursor that moves only forward. Each reported error or attribute has consumed at least
 * one byte, so a caller that loops until nullopt finishes on malformed text too. A name is checked
 * against the earlier ones only after its value has been read, which leaves the cursor behind a
 * duplicate. The views point into the caller's text and are valid only as long as it is.
 */
#include "xml/attributes.hpp"

#include <cstring>

#include "xml/chars.hpp"

namespace vantorel::xml {

using detail::is;
using detail::kName;
using detail::kNameStart;
using detail::kSpace;

std::string_view display(AttributeError error) {
    switch (error) {
        case AttributeError::InvalidName:
            return "invalid attribute name";
        case AttributeError::MissingEquals:
            return "attribute without '='";
        case AttributeError::MissingValue:
            return "attribute without value";
        case AttributeError::UnquotedValue:
            return "attribute value not in quotes";
        case AttributeError::Unterminated:
            return "attribute value without closing quote";
        case AttributeError::DuplicateName:
            return "duplicate attribute";
    }
    return "malformed attribute";
}

namespace {

// Length and first and last byte: two different names rarely share it.
uint64_t signature(std::string_view name) {
    // The name must not be empty, because front() and back() are read; next() passes names of at
    // least one byte. Equal signatures prove nothing alone, so seen_before still compares the full
    // text.
    return name.size() | static_cast<uint64_t>(static_cast<unsigned char>(name.front())) << 48 |
           static_cast<uint64_t>(static_cast<unsigned char>(name.back())) << 56;
}

}  // namespace

bool AttributeIterator::seen_before(std::string_view name) {
    if (many_) return !many_->insert(name).second;
    const uint64_t sig = signature(name);
    for (size_t i = 0; i < seen_count_; ++i) {
        if (seen_sig_[i] == sig && seen_[i] == name) return true;
    }
    if (seen_count_ < kInline) {
        seen_sig_[seen_count_] = sig;
        seen_[seen_count_++] = name;
        return false;
    }
    // Reached by the 17th distinct name: the 16 inline names move into the set together, and from
    // then on the array is no longer consulted.
    many_ = std::make_unique<std::unordered_set<std::string_view>>(seen_.begin(), seen_.end());
    many_->insert(name);
    return false;
}

// Skips to the next blank; a quoted stretch on the way is skipped whole.
void AttributeIterator::skip_token() {
    while (p_ < end_ && !is(*p_, kSpace)) {
        if (*p_ == '"' || *p_ == '\'') {
            const auto* close = static_cast<const char*>(
                std::memchr(p_ + 1, *p_, static_cast<size_t>(end_ - p_ - 1)));
            p_ = close == nullptr ? end_ : close + 1;
        } else {
            ++p_;
        }
    }
}

std::optional<Result<Attribute, AttributeError>> AttributeIterator::next() {
    while (p_ < end_ && is(*p_, kSpace)) ++p_;
    if (p_ == end_) return std::nullopt;

    if (!is(*p_, kNameStart)) {
        skip_token();  // consumes at least this byte, which is no blank
        return Result<Attribute, AttributeError>(err(AttributeError::InvalidName));
    }
    const char* name_start = p_;
    while (p_ < end_ && is(*p_, kName)) ++p_;
    const std::string_view name(name_start, static_cast<size_t>(p_ - name_start));

    while (p_ < end_ && is(*p_, kSpace)) ++p_;
    // The cursor stays on the byte that is not '=', so in a b="1" the error stands for a and the
    // next call still delivers b.
    if (p_ == end_ || *p_ != '=')
        return Result<Attribute, AttributeError>(err(AttributeError::MissingEquals));
    ++p_;
    while (p_ < end_ && is(*p_, kSpace)) ++p_;
    if (p_ == end_) return Result<Attribute, AttributeError>(err(AttributeError::MissingValue));

    const char quote = *p_;
    if (quote != '"' && quote != '\'') {
        skip_token();
        return Result<Attribute, AttributeError>(err(AttributeError::UnquotedValue));
    }
    const char* value_start = p_ + 1;
    const char* close = value_start;
    while (close < end_ && *close != quote) ++close;
    if (close == end_) {
        // An open quote could extend over everything that follows, so the walk ends here and the
        // next call gives nullopt.
        p_ = end_;
        return Result<Attribute, AttributeError>(err(AttributeError::Unterminated));
    }
    p_ = close + 1;
    // Only well-formed attributes get this far and are recorded: a=1 a="2" gives UnquotedValue and
    // then a valid a, not a duplicate.
    if (seen_before(name))
        return Result<Attribute, AttributeError>(err(AttributeError::DuplicateName));
    return Result<Attribute, AttributeError>(
        Attribute{name, std::string_view(value_start, static_cast<size_t>(close - value_start))});
}

}  // namespace vantorel::xml
