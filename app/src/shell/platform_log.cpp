/*
 * Folds the six platform levels into four logger levels and emits each record, putting the default
 * target in place of an empty domain. Critical counts as Error, and Message as Info.
 */
#include "shell/platform_log.hpp"

namespace vantorel::shell {

log::Level to_log_level(PlatformLevel level) {
    switch (level) {
        case PlatformLevel::Error:
        case PlatformLevel::Critical:
            return log::Level::Error;
        case PlatformLevel::Warning:
            return log::Level::Warn;
        case PlatformLevel::Message:
        case PlatformLevel::Info:
            return log::Level::Info;
        case PlatformLevel::Debug:
            return log::Level::Debug;
    }
    // Reached only by a value outside the enumeration, since the switch handles each enumerator.
    return log::Level::Debug;
}

void forward_platform_record(std::string_view domain, PlatformLevel level,
                             std::string_view message) {
    log::emit(to_log_level(level), domain.empty() ? kPlatformDefaultTarget : domain, message);
}

}  // namespace vantorel::shell
