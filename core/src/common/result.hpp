/*
 * Holds either a success value or an error in one variant, index 0 for the value and 1 for the
 * error. A function returns a plain value or err(...), both of which convert to Result, and the
 * caller tests it before reading a side.
 */
#pragma once
// A value or an error: failures travel as values across module borders.
#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace vantorel {

template <class E>
struct Err {
    E error;
};

// Decays the type, so the Err owns its error even when given a reference into another Result.
template <class E>
Err<std::decay_t<E>> err(E&& e) {
    return {std::forward<E>(e)};
}

template <class T, class E>
class [[nodiscard]] Result {
  public:
    // Choosing the side by index keeps value and error apart even when T and E are the same type.
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class F, class = std::enable_if_t<std::is_constructible_v<E, F&&>>>
    Result(Err<F> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        // Precondition: ok(). The assert is gone under NDEBUG, and get_if yields null for the
        // other side.
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & {
        assert(!ok());
        return *std::get_if<1>(&v_);
    }
    const E& error() const& {
        assert(!ok());
        return *std::get_if<1>(&v_);
    }
    E&& error() && {
        assert(!ok());
        return std::move(*std::get_if<1>(&v_));
    }

  private:
    std::variant<T, E> v_;
};

// Success without a value.
struct Unit {
    friend bool operator==(Unit, Unit) = default;
};

template <class E>
using Status = Result<Unit, E>;

}  // namespace vantorel
