// Routing the page's command calls: origin, capability check, built-in commands, the
// application's handler; events listened to and emitted; the managed state.
#include "webview/command_router.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "webview/call_args.hpp"

namespace vantorel {
namespace {

using webview::Caller;
using webview::CommandRouter;
using webview::PageCall;

// A window of fixed answers. Inner and outer values differ, so a command that reads the wrong one
// gives a visibly wrong result, and the two actions only count their calls.
struct FakeWindow : webview::WindowPort {
    std::string label() const override { return "main"; }
    std::string title() const override { return "Vantorel"; }
    webview::PhysicalSize inner_size() const override { return {1400, 900}; }
    webview::PhysicalSize outer_size() const override { return {1402, 930}; }
    webview::PhysicalPosition inner_position() const override { return {10, 40}; }
    webview::PhysicalPosition outer_position() const override { return {9, 10}; }
    // Flags not named here are false, which is what is_maximized reports. Maximizable follows the
    // member below, so a test can switch it between two calls.
    bool flag(webview::WindowFlag f) const override {
        return f == webview::WindowFlag::Resizable ||
               (maximizable && f == webview::WindowFlag::Maximizable);
    }
    bool maximizable = false;
    double scale_factor() const override { return 1.5; }
    bool dark_theme() const override { return true; }
    std::vector<webview::MonitorInfo> monitors() const override { return displays; }
    std::optional<webview::MonitorInfo> current_monitor() const override { return displays[1]; }
    // Having no primary monitor lets the test see an absent one answered as null.
    std::optional<webview::MonitorInfo> primary_monitor() const override { return std::nullopt; }
    webview::PhysicalPosition cursor_position() const override { return {-5, 7}; }
    void toggle_maximize() override { ++toggled; }
    void close() override { ++closed; }
    int closed = 0;
    int toggled = 0;
    // Two displays that meet at x = 0, the left one at negative positions. Their work areas are
    // smaller than the displays, by 40 pixels at the bottom of the left one and by 32 at the top
    // of the other, so mixing up the two rectangles would show. The second has no name, to be
    // answered as null.
    std::vector<webview::MonitorInfo> displays = {
        {"left", {-1920, 0}, {1920, 1080}, {-1920, 0}, {1920, 1040}, 1.0},
        {std::nullopt, {0, 0}, {2560, 1440}, {0, 32}, {2560, 1408}, 2.0},
    };
};

// Stands in for the windows as the receiver of events and keeps them in order of arrival, names
// and payloads unchanged.
struct RecordingSink : webview::EventSink {
    std::vector<std::pair<std::string, std::string>> events;
    void deliver(std::string event, std::string payload) override {
        events.emplace_back(std::move(event), std::move(payload));
    }
};

// The one answer of a call: "ok:" or "err:" and the JSON.
struct Answer {
    // Shared with the responder, so the responder can still write to it wherever it has been moved
    // or stored. The empty optional means that no answer has come yet.
    std::shared_ptr<std::optional<std::string>> value =
        std::make_shared<std::optional<std::string>>();
    webview::Responder responder() const {
        // Captures the shared pointer and not this, so the function does not depend on the
        // lifetime of the Answer object.
        return webview::Responder(
            [v = value](bool ok, std::string json) { *v = (ok ? "ok:" : "err:") + json; });
    }
};

// Runs the real router on the real capability table, with a fake window, a recording sink and a
// handler that knows a single command. Each test gets a new fixture, so listeners and counters
// start afresh.
class RouterTest : public ::testing::Test {
  protected:
    RouterTest()
        : context_(
              config::build_app_context(config::EmbeddedAssets(config::AssetTables{})).value()),
          shared_(std::make_shared<webview::AppShared>()),
          router_(context_, shared_, [this](webview::Invoke& call) {
              // The name is noted before the handler decides, so handled_ also lists commands it
              // turns down. Returning false says the command is unknown here, and the router then
              // answers "not found".
              handled_.push_back(call.command);
              if (call.command != "get_missions") return false;
              call.responder.resolve("[]");
              return true;
          }) {
        // Done in the body because sink_ is declared after router_ and is not yet built while the
        // router is. Without a sink, emitted events would go nowhere.
        shared_->set_events(sink_);
    }

    // Sends one call as the window "main" and returns its answer. The value is read as soon as
    // route() returns, so a command that has not answered by then shows up as "<unanswered>".
    std::string call(std::string command, std::string args = "{}", bool local = true) {
        Answer answer;
        router_.route(PageCall{std::move(command),
                               {webview::InvokeBody::Kind::Json, std::move(args)},
                               answer.responder()},
                      Caller{"main", "main", local}, window_, listeners_);
        return answer.value->value_or("<unanswered>");
    }

    config::AppContext context_;
    // The context and this state have to be declared before router_, whose construction uses both.
    std::shared_ptr<webview::AppShared> shared_;
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    CommandRouter router_;
    FakeWindow window_;
    webview::EventListeners listeners_;
    std::vector<std::string> handled_;
};

TEST_F(RouterTest, BuiltInAnswers) {
    // Two kinds of failure differ here: set_title and the unknown plugin are refused by the
    // capability check, while "menu|new" is granted, passes the check and is then reported as not
    // available. The scale factor keeps its decimal point, so 2.0 is not written as 2.
    const std::pair<std::string, std::string> cases[] = {
        {"plugin:app|version", "ok:\"0.5.2\""},
        {"plugin:app|name", "ok:\"Vantorel\""},
        {"plugin:app|identifier", "ok:\"com.pellux.vantorel\""},
        {"plugin:window|title", "ok:\"Vantorel\""},
        {"plugin:window|inner_size", "ok:{\"width\":1400,\"height\":900}"},
        {"plugin:window|outer_position", "ok:{\"x\":9,\"y\":10}"},
        {"plugin:window|is_resizable", "ok:true"},
        {"plugin:window|is_maximized", "ok:false"},
        {"plugin:window|scale_factor", "ok:1.5"},
        {"plugin:window|theme", "ok:\"dark\""},
        {"plugin:window|set_title", "err:\"Command plugin:window|set_title not allowed by ACL\""},
        {"plugin:window|current_monitor",
         R"(ok:{"name":null,"size":{"width":2560,"height":1440},"position":{"x":0,"y":0},)"
         R"("workArea":{"position":{"x":0,"y":32},"size":{"width":2560,"height":1408}},)"
         R"("scaleFactor":2.0})"},
        {"plugin:window|primary_monitor", "ok:null"},
        {"plugin:window|cursor_position", R"(ok:{"x":-5,"y":7})"},
        {"plugin:menu|new", "err:\"Command plugin:menu|new is not available on this platform\""},
        {"plugin:nothing|at_all", "err:\"Command plugin:nothing|at_all not allowed by ACL\""},
    };
    for (const auto& [command, expected] : cases) EXPECT_EQ(call(command), expected) << command;
    // Plugin commands don't reach the application's handler, not even those that end in an error.
    EXPECT_TRUE(handled_.empty());
    // Confirms that none of the calls above closed the window, so the count of 1 below comes from
    // "close" alone.
    EXPECT_EQ(window_.closed, 0);
    EXPECT_EQ(call("plugin:window|close"), "ok:null");
    EXPECT_EQ(window_.closed, 1);
}

TEST_F(RouterTest, MonitorsAndTheMaximiseToggle) {
    const std::string left =
        R"({"name":"left","size":{"width":1920,"height":1080},"position":{"x":-1920,"y":0},)"
        R"("workArea":{"position":{"x":-1920,"y":0},"size":{"width":1920,"height":1040}},)"
        R"("scaleFactor":1.0})";
    const std::string all = call("plugin:window|available_monitors");
    // The 5 extra characters are "ok:[" in front and the comma behind. The comma shows that
    // another monitor follows the left one.
    EXPECT_EQ(all.substr(0, left.size() + 5), "ok:[" + left + ",") << all;
    // A point may have a fraction, and the whole display counts, not its work area: 1079.5 lies
    // below the work area's 1040 but above the display's 1080. The far edge is outside, so y =
    // 1440 misses the second display, which covers 0 up to but not including 1440, and x = -1921
    // is one pixel too far left.
    EXPECT_EQ(call("plugin:window|monitor_from_point", R"({"x":-1,"y":1079.5})"), "ok:" + left);
    EXPECT_EQ(call("plugin:window|monitor_from_point", R"({"x":-1921,"y":0})"), "ok:null");
    EXPECT_EQ(call("plugin:window|monitor_from_point", R"({"x":0,"y":1440})"), "ok:null");
    // The error names the first argument that is missing, here y, since x was given.
    EXPECT_EQ(call("plugin:window|monitor_from_point", R"({"x":1})"),
              "err:\"invalid args `y` for command `plugin:window|monitor_from_point`\"");
    // Only a window that can be maximised toggles.
    EXPECT_EQ(call("plugin:window|internal_toggle_maximize"), "ok:null");
    // The answer is null whether or not the window toggled, so only the counter can tell the two
    // apart.
    EXPECT_EQ(window_.toggled, 0);
    window_.maximizable = true;
    EXPECT_EQ(call("plugin:window|internal_toggle_maximize"), "ok:null");
    EXPECT_EQ(window_.toggled, 1);
}

TEST_F(RouterTest, ApplicationCommandsGoToTheHandlerUnchecked) {
    // The arguments are an array, which the built-in commands refuse. Here the router passes them
    // on without looking, since their form is the handler's concern.
    EXPECT_EQ(call("get_missions", "[1,2]"), "ok:[]");
    // Names are matched exactly: the trailing space makes this another command, and it is kept in
    // the message.
    EXPECT_EQ(call("get_mission "), "err:\"Command get_mission  not found\"");
    EXPECT_EQ(handled_, (std::vector<std::string>{"get_missions", "get_mission "}));
}

TEST_F(RouterTest, AnotherOriginGetsNothing) {
    // This command needs no grant when it comes from the local page, so the refusal shows that the
    // origin is tested before the handler is asked.
    EXPECT_EQ(call("get_missions", "{}", false), "err:\"Command get_missions not allowed by ACL\"");
    EXPECT_EQ(call("plugin:app|version", "{}", false),
              "err:\"Command plugin:app|version not allowed by ACL\"");
    EXPECT_EQ(call("plugin:event|listen", R"({"event":"a","handler":1})", false),
              "err:\"Command plugin:event|listen not allowed by ACL\"");
    EXPECT_TRUE(handled_.empty());
    // A refused "listen" must leave nothing behind, or events would still be sent to that page.
    EXPECT_TRUE(listeners_.targets("a").empty());
}

TEST_F(RouterTest, ListenUnlistenEmit) {
    const std::string first = call("plugin:event|listen",
                                   R"({"event":"dsn:update","target":{"kind":"Any"},"handler":7})");
    const std::string second = call("plugin:event|listen", R"({"event":"dsn:update","handler":9})");
    ASSERT_EQ(first.substr(0, 3), "ok:");
    // The answer is "ok:" and the number under which the listener was registered; the three
    // characters are cut off to get it.
    const auto id = std::stoull(first.substr(3));
    auto targets = listeners_.targets("dsn:update");
    ASSERT_EQ(targets.size(), 2u);
    // Each listener carries two numbers: the callback id is the one the page sent as "handler",
    // the event id is the one the router answered with. The second call names no target and is
    // registered all the same.
    EXPECT_EQ(targets[0].callback_id, 7u);
    EXPECT_EQ(targets[0].event_id, id);
    EXPECT_EQ(targets[1].callback_id, 9u);
    EXPECT_NE(second, first);

    // Listeners are removed by event id, not by callback id, so the second one on the same event
    // stays.
    EXPECT_EQ(call("plugin:event|unlisten",
                   R"({"event":"dsn:update","eventId":)" + std::to_string(id) + "}"),
              "ok:null");
    ASSERT_EQ(listeners_.targets("dsn:update").size(), 1u);
    EXPECT_EQ(listeners_.targets("dsn:update")[0].callback_id, 9u);

    EXPECT_EQ(call("plugin:event|emit", R"({"event":"page:said","payload":{"a":[1,2]}})"),
              "ok:null");
    EXPECT_EQ(
        call("plugin:event|emit", R"({"event":"page said"})"),
        "err:\"Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.\"");
    // The refused name with the space has left no event, and the payload arrives as the JSON text
    // the page sent.
    EXPECT_EQ(sink_->events,
              (std::vector<std::pair<std::string, std::string>>{{"page:said", R"({"a":[1,2]})"}}));

    EXPECT_EQ(call("plugin:event|listen", R"({"event":"bad name","handler":1})").substr(0, 4),
              "err:");
    // A missing member is reported by its own name, whereas arguments that are no object at all
    // are reported as `args`.
    EXPECT_EQ(call("plugin:event|listen", R"({"event":"ok"})"),
              "err:\"invalid args `handler` for command `plugin:event|listen`\"");
    EXPECT_EQ(call("plugin:event|listen", "[]"),
              "err:\"invalid args `args` for command `plugin:event|listen`\"");
}

TEST(EventNameTest, Check) {
    for (std::string_view ok : {"dsn:update", "missions:updated", "a-b/c_d:9", "Z"})
        EXPECT_TRUE(webview::is_valid_event_name(ok)) << ok;
    // The whole name has to match: an empty one, a letter outside ASCII and a line break at the
    // end are refused, just as a space, a dot or a bar in the middle.
    for (std::string_view bad : {"", "a b", "a.b", "ü", "a|b", "a\n"})
        EXPECT_FALSE(webview::is_valid_event_name(bad)) << bad;
    auto shared = std::make_shared<webview::AppShared>();
    const webview::AppHandle handle(shared);
    EXPECT_TRUE(handle.emit("nobody:listens", "null").ok());  // no window yet: goes nowhere
    // The name is checked even when nobody could receive the event, so a bad one fails early.
    EXPECT_FALSE(handle.emit("a.b", "null").ok());
}

TEST(StateRegistryTest, OneValuePerType) {
    webview::StateRegistry state;
    EXPECT_EQ(state.try_get<int>(), nullptr);
    EXPECT_TRUE(state.manage(std::make_shared<int>(4)));
    EXPECT_FALSE(state.manage(std::make_shared<int>(5)));  // the first stays
    // The key is the type exactly as handed in: the value is found as shared_ptr<int>, and int
    // itself was never registered. A second value of a type is refused and does not replace the
    // first, so references to it stay good.
    ASSERT_NE(state.try_get<std::shared_ptr<int>>(), nullptr);
    EXPECT_EQ(**state.try_get<std::shared_ptr<int>>(), 4);
    EXPECT_TRUE(state.manage(std::string("other type")));
    EXPECT_EQ(*state.try_get<std::string>(), "other type");
}

// Each getter gives nothing for a missing member or one of the wrong kind and converts nothing: -1
// is no unsigned number and 12 is no text. text() resolves escapes, while raw() returns the
// member's JSON as written.
TEST(CallArgsTest, Members) {
    auto args = webview::CallArgs::parse(
        R"( {"event":"a\"b","handler":12,"payload":{"x":[1,{"y":null}]},"n":-1} )");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->text("event"), "a\"b");
    EXPECT_EQ(args->u64("handler"), 12u);
    EXPECT_EQ(args->raw("payload"), R"({"x":[1,{"y":null}]})");
    EXPECT_FALSE(args->u64("n"));
    EXPECT_FALSE(args->text("handler"));
    EXPECT_FALSE(args->raw("missing"));
    // The input must be one complete object with nothing but white space around it; a trailing
    // comma or a word after the closing brace makes the whole parse fail.
    for (std::string_view bad : {"", "[]", "{", R"({"a":1,})", R"({"a":1} x)", "null"})
        EXPECT_FALSE(webview::CallArgs::parse(bad)) << bad;
}

}  // namespace
}  // namespace vantorel
