#pragma once
// Text form of finite floating-point numbers: the shortest digits that read back as the same value,
// written plainly inside a decimal range of exponents and in scientific form outside it.
//   f64: exponents -5..15    421200.0, 0.00001, 1000000000000000.0, 1e+16, 1e-6, 5e-324
//   f32: exponents -6..12    0.1, 0.000001, 1e+13, 1e-7, 3.4e+38
// A negative value (also -0.0) starts with "-"; zero is "0.0". Both append to `out`; the caller
// handles NaN and infinities (they are not numbers in JSON) before calling.
#include <string>

namespace vantorel::json {

void append_f64(std::string& out, double v);
void append_f32(std::string& out, float v);

}  // namespace vantorel::json
