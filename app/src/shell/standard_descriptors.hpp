#pragma once
// The process's standard descriptors.

namespace vantorel::shell {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is not open, so that nothing opened later
// (the display connection above all) takes the place of standard output or error and receives
// log lines. Called first thing in the process, before any descriptor is opened.
void open_missing_standard_descriptors();

}  // namespace vantorel::shell
