#pragma once
// The remote endpoints and timings of the whole program: the service's and the version
// command's. The defaults are the build settings; only test builds of the program change them
// (and set the window's native hooks: the automation and benchmark builds).
#include "commands/version_command.hpp"
#include "service/tracking_service.hpp"
#include "webview/native_hooks.hpp"

namespace vantorel::shell {

struct ShellSettings {
    ServiceSettings service;
    VersionSettings version;
    webview::NativeHooks native_hooks;
};

}  // namespace vantorel::shell
