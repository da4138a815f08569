#include "json/number_format.hpp"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vantorel::json {

namespace {

// Lays out the output of to_chars(..., scientific), e.g. "-1.25e+16", by the rules above.
void lay_out(std::string& out, const char* text, const char* text_end, int min_exp, int max_exp) {
    char digits[24];
    int n = 0;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; p < text_end && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+'), text_end, exp);

    char buf[48];
    char* o = buf;
    if (negative) *o++ = '-';
    if (exp >= min_exp && exp <= max_exp) {
        if (exp < 0) {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exp - 1; ++i) *o++ = '0';
            std::memcpy(o, digits, n);
            o += n;
        } else if (n <= exp + 1) {
            std::memcpy(o, digits, n);
            o += n;
            for (int i = 0; i < exp + 1 - n; ++i) *o++ = '0';
            *o++ = '.';
            *o++ = '0';
        } else {
            std::memcpy(o, digits, exp + 1);
            o += exp + 1;
            *o++ = '.';
            std::memcpy(o, digits + exp + 1, n - exp - 1);
            o += n - exp - 1;
        }
    } else {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, n - 1);
            o += n - 1;
        }
        *o++ = 'e';
        *o++ = exp < 0 ? '-' : '+';
        o = std::to_chars(o, buf + sizeof buf, exp < 0 ? -exp : exp).ptr;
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
