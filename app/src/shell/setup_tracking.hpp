#pragma once
// The wiring of the shell and the tracking service, run once by the setup step: the service is
// created and started, its two channels are forwarded to the page, and it is registered as the
// commands' managed state. Nothing started here is kept or awaited.
#include "runtime/blocking_pool.hpp"
#include "service/tracking_service.hpp"
#include "webview/app_handle.hpp"

namespace vantorel::shell {

// Stops the process (status 101) when the service cannot be created.
void setup_tracking(const webview::AppHandle& app, runtime::BlockingPool& pool,
                    ServiceSettings settings);

}  // namespace vantorel::shell
