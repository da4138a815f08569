// One trajectory refresh run.
#include "service/tracking_service.hpp"

namespace vantorel {

// Not filled yet: a run changes nothing, so the trajectory cache and the approach map stay empty.
asio::awaitable<void> TrackingService::refresh_trajectories() {
    co_return;
}

}  // namespace vantorel
