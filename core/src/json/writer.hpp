#pragma once
// Compact JSON written straight into one growing buffer: the value forms shared by every record
// writer. Appending to memory cannot fail (running out of memory ends the process), so the
// appenders return nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/datetime.hpp"

namespace vantorel::json {

// A writer's failure, carried by the command bodies as "JSON error: " + message.
struct WriteError {
    std::string message;
    friend bool operator==(const WriteError&, const WriteError&) = default;
};

class Output {
  public:
    static constexpr std::size_t kInitialCapacity = 128;

    // The buffer starts at `capacity` bytes and doubles whenever it is full.
    explicit Output(std::size_t capacity = kInitialCapacity) { buf_.reserve(capacity); }

    // Bytes appended as they are; the caller vouches that they are valid JSON in place.
    void raw(std::string_view bytes) { buf_.append(bytes.data(), bytes.size()); }
    void raw(char c) { buf_.push_back(c); }

    // A member name, preceded by "," unless it is the first member: `,"key":`.
    template <std::size_t N>
    void key(const char (&name)[N], bool first = false) {
        char member[N + 3];
        char* p = member;
        if (!first) *p++ = ',';
        *p++ = '"';
        std::memcpy(p, name, N - 1);
        p += N - 1;
        *p++ = '"';
        *p++ = ':';
        buf_.append(member, static_cast<std::size_t>(p - member));
    }

    void null() { raw("null"); }
    void boolean(bool value) { value ? raw("true") : raw("false"); }
    void text(std::string_view value);
    void i32(int32_t value);
    void u64(uint64_t value);
    void f64(double value);  // non-finite as null
    void f32(float value);   // non-finite as null; shortest digits of the float itself
    void date_time(const UtcDateTime& value);

    // `,"key":` and the value in the form of its type; the first member of an object has no ",".
    template <std::size_t N, class T>
    void member(const char (&name)[N], const T& value) {
        key(name);
        write(value);
    }
    template <std::size_t N, class T>
    void first_member(const char (&name)[N], const T& value) {
        key(name, true);
        write(value);
    }

    void optional_text(const std::optional<std::string>& value) { value ? text(*value) : null(); }
    void optional_u64(const std::optional<uint64_t>& value) { value ? u64(*value) : null(); }
    void optional_f64(const std::optional<double>& value) { value ? f64(*value) : null(); }
    void optional_date_time(const std::optional<UtcDateTime>& value) {
        value ? date_time(*value) : null();
    }

    void write(const std::string& value) { text(value); }
    void write(const std::optional<std::string>& value) { optional_text(value); }
    void write(bool value) { boolean(value); }
    void write(int32_t value) { i32(value); }
    void write(const std::optional<uint64_t>& value) { optional_u64(value); }
    void write(double value) { f64(value); }
    void write(const std::optional<double>& value) { optional_f64(value); }
    void write(float value) { f32(value); }
    void write(const UtcDateTime& value) { date_time(value); }
    void write(const std::optional<UtcDateTime>& value) { optional_date_time(value); }

    // A list: "[", the elements written by `write_one` with "," between them, "]".
    template <class List, class WriteOne>
    void list(const List& items, WriteOne write_one) {
        raw('[');
        bool first = true;
        for (const auto& item : items) {
            if (!first) raw(',');
            first = false;
            write_one(item, *this);
        }
        raw(']');
    }

    std::string_view view() const { return buf_; }
    std::size_t size() const { return buf_.size(); }
    // Hands the text over without a copy; the output is empty afterwards.
    std::string take() { return std::exchange(buf_, std::string()); }

  private:
    std::string buf_;
};

}  // namespace vantorel::json
