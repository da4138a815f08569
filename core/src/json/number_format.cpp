#include "json/number_format.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vantorel::json {

namespace {

// Lays out the output of to_chars(..., scientific), e.g. "-1.25e+16", by the rules above. That
// text is: an optional '-', one digit, optionally '.' and more digits, 'e', a sign, the exponent.
void lay_out(std::string& out, const char* text, const char* text_end, int min_exp, int max_exp) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* e = p + 1;
    while (*e != 'e') ++e;
    // Significant digits: p[0], then p[2..e) when there is a fraction.
    const char first = p[0];
    const char* rest = e > p + 1 ? p + 2 : e;
    const int n_rest = static_cast<int>(e - rest);
    const bool exp_negative = e[1] == '-';
    int exp = 0;
    for (const char* d = e + 2; d < text_end; ++d) exp = exp * 10 + (*d - '0');
    if (exp_negative) exp = -exp;

    char buf[48];
    char* o = buf;
    if (negative) *o++ = '-';
    if (exp >= min_exp && exp <= max_exp) {
        if (exp < 0) {
            *o++ = '0';
            *o++ = '.';
            std::memset(o, '0', -exp - 1);
            o += -exp - 1;
            *o++ = first;
            std::memcpy(o, rest, n_rest);
            o += n_rest;
        } else if (n_rest <= exp) {  // a whole number
            *o++ = first;
            std::memcpy(o, rest, n_rest);
            o += n_rest;
            std::memset(o, '0', exp - n_rest);
            o += exp - n_rest;
            *o++ = '.';
            *o++ = '0';
        } else {
            *o++ = first;
            std::memcpy(o, rest, exp);
            o += exp;
            *o++ = '.';
            std::memcpy(o, rest + exp, n_rest - exp);
            o += n_rest - exp;
        }
    } else {
        // Scientific: the to_chars text with its exponent's leading zeros dropped.
        *o++ = first;
        if (n_rest > 0) {
            *o++ = '.';
            std::memcpy(o, rest, n_rest);
            o += n_rest;
        }
        *o++ = 'e';
        *o++ = exp_negative ? '-' : '+';
        o = std::to_chars(o, buf + sizeof buf, exp_negative ? -exp : exp).ptr;
    }
    out.append(buf, o);
}

template <class F>
void append_float(std::string& out, F v, int min_exp, int max_exp) {
    assert(std::isfinite(v));
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    char text[32];
    const auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    lay_out(out, text, res.ptr, min_exp, max_exp);
}

}  // namespace

void append_f64(std::string& out, double v) {
    append_float(out, v, -5, 15);
}

void append_f32(std::string& out, float v) {
    append_float(out, v, -6, 12);
}

}  // namespace vantorel::json
