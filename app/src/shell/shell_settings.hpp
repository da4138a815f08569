#pragma once
// The remote endpoints and timings of the whole program: the service's and the version
// command's. The defaults are the build settings; only test builds of the program change them.
#include "commands/version_command.hpp"
#include "service/tracking_service.hpp"

namespace vantorel::shell {

struct ShellSettings {
    ServiceSettings service;
    VersionSettings version;
};

}  // namespace vantorel::shell
