// The arguments of an event's delivery. The web view's call reads them before it returns and
// releases nothing it is given: a floating reference handed over stays alive for good, one copy
// of every payload delivered.
#include <gtest/gtest.h>

#include <string>

#include "webview/gtk_event_arguments.hpp"

namespace vantorel::webview {
namespace {

TEST(EventArgumentsTest, AreOursNotFloatingAndGoWithTheirOwner) {
    // The size of a DSN status, and above what GLib keeps inline in a GBytes.
    const std::string payload = "{\"stations\":\"" + std::string(64 * 1024, 'x') + "\"}";
    GVariantPtr arguments = event_arguments({7, 42}, "dsn-update", payload);
    ASSERT_TRUE(arguments);
    EXPECT_FALSE(g_variant_is_floating(arguments.get()));

    // Its serialised bytes are shared with the variant while it lives. Once the owner has dropped
    // it, ours is their last reference, and taking the data steals it rather than copying it.
    GBytes* bytes = g_variant_get_data_as_bytes(arguments.get());
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes, &size);
    ASSERT_GT(size, payload.size());
    arguments.reset();
    gsize taken_size = 0;
    void* taken = g_bytes_unref_to_data(bytes, &taken_size);
    EXPECT_EQ(taken, data) << "the arguments outlived their owner";
    g_free(taken);
}

}  // namespace
}  // namespace vantorel::webview
