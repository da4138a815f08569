// The real window under a display (run with xvfb-run): fixture pages served by the app scheme
// report what they saw through a "report" command; the test reads the reports after the window
// has closed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <asio/post.hpp>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "json/writer.hpp"
#include "program/x_display.hpp"
#include "webview/builder.hpp"
#include "webview/call_args.hpp"
#include "webview/render_mode.hpp"

namespace vantorel::testing::window_fixture {
// A const variable at namespace scope is private to its source file unless declared extern, so the
// keyword is what lets these three names refer to tables defined elsewhere.
extern const std::span<const config::StoredAsset> kAssetTable;
extern const std::span<const std::string_view> kScriptHashList;
extern const std::span<const config::PageHashes> kPageHashTable;
}  // namespace vantorel::testing::window_fixture

namespace vantorel {
namespace {

using webview::App;
using webview::Invoke;

// What the page told the test. The commands fill it while the window runs and the test body reads
// it afterwards; the mutex guards the map and the last key, while the load count is atomic and
// needs no lock.
struct Reports {
    std::atomic<int> loads{0};  // calls of "loaded"
    std::mutex mutex;
    std::map<std::string, std::string> values;  // key to JSON text
    std::string last_key;
    void put(std::string key, std::string value) {
        std::lock_guard lock(mutex);
        // The key is copied here first, because the next line moves it into the map.
        last_key = key;
        values[std::move(key)] = std::move(value);
    }
    std::string last() {
        std::lock_guard lock(mutex);
        return last_key;
    }
    // A key that was never reported gives "<missing>", which is not valid JSON, so a test can also
    // assert that a report did not come.
    std::string get(const std::string& key) {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        return it == values.end() ? "<missing>" : it->second;
    }
};

// Gives the text as a quoted JSON string, so that it can be put into a hand-built payload.
std::string json_text(std::string_view s) {
    json::Output out;
    out.text(s);
    return out.take();
}

// The application's window: the toplevel that holds the web view.
GtkWindow* main_window() {
    // The caller owns the list but not the windows in it, so the list alone is freed below.
    GList* all = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* it = all; it && !found; it = it->next) {
        // A toplevel may have no child, and the drag's source window holds an event box; both are
        // passed over.
        GtkWidget* child = GTK_IS_BIN(it->data) ? gtk_bin_get_child(GTK_BIN(it->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) found = GTK_WINDOW(it->data);
    }
    g_list_free(all);
    return found;
}

// Kills this process's web processes, as a crash would end them.
void kill_web_processes() {
    const std::string parent = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Of the entries in /proc, those named by digits alone are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::ifstream cmdline(entry.path() / "cmdline");
        // A process may end between the listing and this read. The text is then empty, has no ')'
        // and the entry is skipped.
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        const std::string command((std::istreambuf_iterator<char>(cmdline)), {});
        // "pid (comm) state ppid ...": the parent follows the state after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos || command.find("WebKitWebProcess") == std::string::npos)
            continue;
        // In "77 (Web) S 1234 ..." the last ')' is at 7, so the search starts at the state letter
        // at 9 and finds the space at 10; the parent's number begins at 11. The comparison
        // includes the space after it, so that parent 123 does not match 1234.
        const auto ppid_at = line.find(' ', close + 2);
        if (ppid_at != std::string::npos &&
            line.compare(ppid_at + 1, parent.size() + 1, parent + " ") == 0)
            kill(std::stoi(pid), SIGKILL);
    }
}

// A file dragged by the pointer from a small window of the test's own, at the screen's top left
// corner above the application's window, to the middle of that window, and dropped there. The
// responder is answered once the button is up again.
void give_file_uri(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    const gchar* uris[] = {"file:///etc/hostname", nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
}

// Returns at once; a timer on the GTK main loop does the drag, so that GTK can handle the
// pointer's events between two steps. The state lives on the heap because it must outlast this
// call.
void drag_a_file_onto_the_window(webview::Responder done) {
    struct Drag {
        GtkWidget* source;
        webview::Responder done;
        testing::FakePointer pointer{gdk_display_get_name(gdk_display_get_default())};
        int step = 0;
    };
    // A popup window is not placed by a window manager, so it stays at the corner where the
    // pointer will look for it.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(source), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(source), 120, 120);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(source), box);
    // GTK declares the target's name as a non-const string, hence the cast.
    static GtkTargetEntry files[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, files, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(&give_file_uri), nullptr);
    gtk_widget_show_all(source);
    // One step every 50 ms: press on the source, move in 20 steps, release, wait, done.
    const auto next = [](gpointer p) -> gboolean {
        auto* drag = static_cast<Drag*>(p);
        const int step = drag->step++;
        // Steps 0 to 9 give the source window half a second to appear. The press is at (60, 60),
        // the middle of its 120 by 120 pixels. Steps 13 to 32 add 32 and 20 pixels each and end at
        // (700, 460), near the middle of a 1400 by 900 window at the screen's corner. The button
        // stays down until step 40, and steps 41 to 49 leave time for the drop to arrive before
        // the page gets its answer.
        if (step == 10) drag->pointer.move_to(60, 60);
        if (step == 12) drag->pointer.left_button(true);
        if (step > 12 && step <= 32)
            drag->pointer.move_to(60 + (step - 12) * 32, 60 + (step - 12) * 20);
        if (step == 40) drag->pointer.left_button(false);
        if (step < 50) return G_SOURCE_CONTINUE;
        gtk_widget_destroy(drag->source);
        drag->done.resolve("null");
        // Returning G_SOURCE_REMOVE ends the timer, so the freed state is not used again.
        delete drag;
        return G_SOURCE_REMOVE;
    };
    // The timer's callback takes over the state and frees it in its last step.
    g_timeout_add(50, next, new Drag{source, std::move(done)});
}

// The test's own commands: report, echo, fail, emit_ticks, shrink, loaded, drag_file.
bool test_commands(Invoke& call, Reports& reports) {
    auto args = webview::CallArgs::parse(call.body.data);
    if (call.command == "report") {
        // An argument that is missing is stored as "?", which makes the test's comparison fail
        // with a visible value.
        reports.put(args->text("key").value_or("?"), args->text("value").value_or("?"));
        call.responder.resolve("null");
        return true;
    }
    if (call.command == "echo") {
        // The body goes back as it came, not written anew from the parsed arguments, so the page
        // can compare it with what it sent.
        call.responder.resolve(call.body.data);
        return true;
    }
    if (call.command == "fail") {
        // The quotes check that a rejection's text is escaped on its way to the page.
        call.responder.reject("it failed \"as asked\"");
        return true;
    }
    if (call.command == "emit_ticks") {
        // Emitted from a worker thread, answered once all are handed over.
        const auto count = args->u64("count").value_or(1);
        const auto tag = args->text("tag").value_or("tick");
        // The closure holds its own copies of the handle and the responder, because the call is a
        // reference that need not live until the worker runs.
        asio::post(call.app.executor(), [app = call.app, responder = call.responder, count, tag] {
            for (std::uint64_t i = 0; i < count; ++i) {
                auto sent = app.emit("test:tick", "{\"n\":" + std::to_string(i) +
                                                      ",\"tag\":" + json_text(tag) + "}");
                EXPECT_TRUE(sent.ok());
            }
            responder.resolve("null");
        });
        return true;
    }
    if (call.command == "loaded") {
        const int loads = ++reports.loads;
        // Only the first load is killed. The page loaded again gets 2 as its answer and can
        // finish; killing at each load would never let the window close.
        if (loads == 1) kill_web_processes();
        call.responder.resolve(std::to_string(loads));
        return true;
    }
    if (call.command == "drag_file") {
        drag_a_file_onto_the_window(call.responder);
        return true;
    }
    if (call.command == "shrink") {
        // Asks for less than the window's minimum; the bridge test then expects a size of 900 by
        // 600, not 100 by 100.
        if (auto* w = main_window()) gtk_window_resize(w, 100, 100);
        call.responder.resolve("null");
        return true;
    }
    // A name not known here is left to the caller, and the page sees it rejected, as with "Command
    // nope not found".
    return false;
}

// Runs a whole application for each test: a test calls run_page, which returns after the window
// has closed, and then reads the reports. A fatal assertion in run_page leaves that method but not
// the test, whose own checks then go on with whatever was reported.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test process keeps its web storage apart.
        char dir[] = "/tmp/vantorel-window-test-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template must be a writable array and
        // not a string literal.
        ASSERT_NE(mkdtemp(dir), nullptr);
        data_dir_ = dir;
        // Set before run_page builds the application, so that the web view and the processes it
        // starts take these directories from the environment.
        setenv("XDG_DATA_HOME", dir, 1);
        setenv("XDG_CACHE_HOME", dir, 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    }
    void TearDown() override { std::system(("rm -rf " + data_dir_).c_str()); }

    // Runs the window on `page` until it closes (or 30 s pass, which fails the test).
    void run_page(const std::string& page, webview::SetupHook setup = {}) {
        // The application's own context builder runs on the fixture's tables, so the pages get the
        // same treatment as real ones; just the first window's page is replaced.
        auto context = config::build_app_context(config::EmbeddedAssets(config::AssetTables{
            testing::window_fixture::kAssetTable, testing::window_fixture::kScriptHashList,
            testing::window_fixture::kPageHashTable}));
        ASSERT_TRUE(context.ok());
        context->config.windows[0].page = page;
        webview::Builder builder;
        builder.setup(std::move(setup));
        builder.invoke_handler([this](Invoke& call) { return test_commands(call, reports_); });
        auto app = builder.build(std::move(*context));
        ASSERT_TRUE(app.ok()) << app.error();
        // Static because GLib takes the callback as a plain function pointer, for which a lambda
        // must not capture. It keeps its value between runs and is therefore reset before each.
        static bool timed_out;
        timed_out = false;
        const guint watchdog = g_timeout_add_seconds(
            30,
            [](gpointer) -> gboolean {
                timed_out = true;
                // Destroying the window ends the run, so a page that hangs becomes a failed test
                // and does not block the whole program.
                if (auto* w = main_window()) gtk_widget_destroy(GTK_WIDGET(w));
                return G_SOURCE_REMOVE;
            },
            nullptr);
        auto ran = app->run();
        // A watchdog that fired has already removed itself, and removing its id a second time
        // would make GLib log a critical message.
        if (!timed_out) g_source_remove(watchdog);
        ASSERT_TRUE(ran.ok());
        EXPECT_FALSE(timed_out) << "the page did not close the window in time";
    }

    Reports reports_;
    std::string data_dir_;
};

TEST_F(WindowTest, PolicyRefusesInlineScriptsAndForeignFetchesAndNavigation) {
    run_page("policy.html");
    // One report holds the results of the whole page. The checks look for fragments, so the order
    // of its keys does not matter, and each failure prints the full text.
    const std::string policy = reports_.get("policy");
    // The stored inline script runs by its hash; one added later does not; nor does a fetch
    // to another origin. Inline styles apply.
    EXPECT_NE(policy.find("\"hashedInlineRan\":true"), std::string::npos) << policy;
    EXPECT_NE(policy.find("\"injectedInlineRan\":false"), std::string::npos) << policy;
    EXPECT_NE(policy.find("\"fetch\":\"refused\""), std::string::npos) << policy;
    EXPECT_NE(policy.find("connect-src"), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src"), std::string::npos) << policy;
    EXPECT_NE(policy.find("\"styledWidth\":123"), std::string::npos) << policy;
    // No placeholder for the nonce may be left in what the page reports.
    EXPECT_EQ(policy.find("__VANTOREL_NONCE_VAL__"), std::string::npos) << policy;
    EXPECT_NE(policy.find("\"bridge\":true"), std::string::npos) << policy;
    EXPECT_NE(policy.find("\"global\":\"function\""), std::string::npos) << policy;
    // All three addresses are the page's own, so the attempts to navigate did not move it.
    EXPECT_EQ(reports_.get("after-navigation"),
              R"(["vantorel://localhost/policy.html","vantorel://localhost/policy.html",)"
              R"("vantorel://localhost/policy.html"])");
}

TEST_F(WindowTest, AFileDroppedOnTheWindowReachesNeitherThePageNorANavigation) {
    run_page("drop.html");
    // Had the drop led to a navigation, the address would be that of the dragged file; an event
    // that reached the page would be in the list.
    EXPECT_EQ(reports_.get("drop"), R"({"seen":[],"href":"vantorel://localhost/drop.html"})");
}

TEST_F(WindowTest, APageWhoseWebProcessCrashedIsLoadedAgain) {
    run_page("crash.html");
    // The first load is the one whose process was killed, the second the reload. A count of 1
    // would mean that the page did not come back.
    EXPECT_EQ(reports_.loads.load(), 2);
}

TEST_F(WindowTest, CommandsEventsAndWindowSize) {
    run_page("bridge.html");
    const std::string calls = reports_.get("calls");
    const std::string expected[] = {
        R"("echo":{"ok":{"a":[1,"two",null,{"c":true}]}})",
        R"("fail":{"err":"it failed \"as asked\""})",
        R"("unknown":{"err":"Command nope not found"})",
        R"("version":{"ok":"0.5.2"})",
        R"("globalVersion":{"ok":"0.5.2"})",
        R"("name":{"ok":"Vantorel"})",
        R"("setTitle":{"err":"Command plugin:window|set_title not allowed by ACL"})",
        R"("title":{"ok":"Vantorel"})",
        R"("innerSize":{"ok":{"width":1400,"height":900}})",
        R"("nulName":{"err":"Command echo\u0000x not found"})",
        R"("nulBuiltin":{"err":"Command plugin:app|version\u0000garbage not allowed by ACL"})",
    };
    for (const auto& e : expected)
        EXPECT_NE(calls.find(e), std::string::npos) << e << "\n" << calls;
    // Only the start of the message is compared, so its list of permitted characters can change
    // without breaking the test.
    EXPECT_NE(calls.find(R"("badEvent":{"err":"Event name must include only)"), std::string::npos)
        << calls;

    // Both listeners, in emit order; after unlisten only the second; nothing of the early emit.
    EXPECT_EQ(reports_.get("events"),
              R"([["a","test:tick",{"n":0,"tag":"tick"}],["b","test:tick",{"n":0,"tag":"tick"}],)"
              R"(["a","test:tick",{"n":1,"tag":"tick"}],["b","test:tick",{"n":1,"tag":"tick"}],)"
              R"(["a","test:tick",{"n":2,"tag":"tick"}],["b","test:tick",{"n":2,"tag":"tick"}],)"
              R"(["b","test:tick",{"n":0,"tag":"tick"}]])");
    EXPECT_EQ(reports_.get("after-shrink"), R"({"width":900,"height":600})");
    EXPECT_EQ(reports_.get("toggle-maximize"), R"({"ok":null})");
    // The size is read from the display at run time, so the test does not depend on the screen
    // that xvfb-run was given.
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    EXPECT_EQ(reports_.get("monitors"),
              R"({"count":1,"size":{"width":)" + std::to_string(screen.width) + R"(,"height":)" +
                  std::to_string(screen.height) +
                  R"(},"keys":["name","size","position","workArea","scaleFactor"],)"
                  R"("current":true,"primary":true,"atOrigin":true,"farAway":null,"cursor":true})");
    // Every call is answered: the cyclic one and the one too deep for the page's JSON writer
    // with an error that says so, the 30,000 levels deep one like any other.
    const std::string args = reports_.get("args");
    // Stops at the bracket, because the reason that follows is not part of what is checked.
    const std::string refused =
        "rejected: invalid args for command echo: they cannot be written as JSON (";
    // For "deep50k" just the opening quote is compared: whether that depth can be written may
    // vary, so an answer and a rejection both pass as long as a text was reported.
    const std::string expected_args[] = {R"("cyclic":")" + refused, R"("deep30k":"answered")",
                                         R"("deep50k":")", R"("deep1m":")" + refused};
    for (const auto& e : expected_args)
        EXPECT_NE(args.find(e), std::string::npos) << e << "\n" << args;
}

TEST_F(WindowTest, ASubframeThatPostsToTheChannelItselfGetsNoCommand) {
    run_page("frame.html");
    // The subframe's call must not merely be answered with an error; it must not have stored
    // anything either.
    EXPECT_EQ(reports_.get("leak"), "<missing>");
    // The refused names are not unknown ones: the same "report" and version commands work for the
    // top page in this run.
    EXPECT_EQ(reports_.get("subframe"),
              R"({"bridge":false,"register":{"ok":false,"error":"invalid message"},)"
              R"("plain":{"ok":false,"error":"Command report not allowed by ACL"},)"
              R"("guessed":{"ok":false,"error":"Command report not allowed by ACL"},)"
              R"("version":{"ok":false,"error":"Command plugin:app|version not allowed by ACL"}})");
    EXPECT_EQ(reports_.get("top"), R"("0.5.2")");
    EXPECT_EQ(reports_.get("empty-frame"), R"(["about:blank","filled"])");
}

// Posts straight to WebKit's message channel, without the bridge. As it can expect no command to
// work, it hands its findings over in the document's title, marked with "done:". A "report" that
// did get through would leave the key "leak" behind.
constexpr const char* kForeignPage = R"(<script>
            const out = { bridge: '__VANTOREL_INTERNALS__' in window, global: '__VANTOREL__' in window };
            const channel = window.webkit.messageHandlers.vantorel;
            const ask = (cmd) => channel.postMessage({ cmd, args: JSON.stringify({ key: 'leak', value: '1' }) })
              .then((r) => JSON.parse(r), (e) => 'rejected: ' + e);
            Promise.all([ask('report'), ask('plugin:app|version')]).then(([report, version]) => {
              out.report = report; out.version = version;
              document.title = 'done:' + JSON.stringify(out);
            });
          </script>)";

TEST_F(WindowTest, PageOfAnotherOriginGetsNoCommand) {
    // Static because the signal callbacks below are plain functions without captures.
    static std::string seen;
    seen.clear();
    run_page("blank.html", [](App&) -> Status<std::string> {
        GtkWindow* window = main_window();
        auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window)));
        // Let this one load through; the window itself never navigates out of the app.
        const guint policy = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
        // Blocks the handlers of this signal one after another. The search asks for unblocked
        // ones, so a handler just blocked is not found again; without that flag the loop would
        // return to the first one for ever.
        while (const gulong id = g_signal_handler_find(
                   view, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED), policy, 0,
                   nullptr, nullptr, nullptr))
            g_signal_handler_block(view, id);
        g_signal_connect(view, "notify::title",
                         G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                             const char* title = webkit_web_view_get_title(v);
                             // Other title changes are ignored, and the title can be null. The
                             // five characters of "done:" are skipped when the rest is stored.
                             if (title && std::string_view(title).substr(0, 5) == "done:") {
                                 seen = title + 5;
                                 // Closes the window and with it the run, since this page has no
                                 // command to do so.
                                 gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                             }
                         }),
                         nullptr);
        // Once the app page has loaded, replace it with a page of another origin.
        g_signal_connect(
            view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer) {
                if (e != WEBKIT_LOAD_FINISHED) return;
                // The foreign page finishes loading too and raises the same signal. Without this
                // check it would be loaded again and again.
                if (std::string_view(webkit_web_view_get_uri(v)).substr(0, 4) == "http") return;
                // The address gives the page its foreign origin. The HTML comes from the string,
                // so no server has to listen there.
                webkit_web_view_load_html(v, kForeignPage, "http://127.0.0.1:9/");
            }),
            nullptr);
        return Unit{};
    });
    EXPECT_EQ(reports_.get("leak"), "<missing>");
    // Compared as a whole: neither bridge object exists in this page, and both calls are answered,
    // but with a refusal.
    EXPECT_EQ(seen,
              R"({"bridge":false,"global":false,)"
              R"("report":{"ok":false,"error":"Command report not allowed by ACL"},)"
              R"("version":{"ok":false,"error":"Command plugin:app|version not allowed by ACL"}})");
}

TEST_F(WindowTest, WithoutGpuTheViewCompositesOnlyWhileABackdropFilterShows) {
    if (webview::machine_render_mode() == webview::RenderMode::Gpu)
        GTEST_SKIP() << "this machine has a GPU render node: the view always composites";
    // Each change of the view's policy, after the page's last finished step.
    static Reports* reports;
    // Holds entries such as "always after plain-shown": the new policy and the last step the page
    // had reported by then. The change thus belongs to what the page did after that step.
    static std::vector<std::string> changes;
    reports = &reports_;
    changes.clear();
    run_page("backdrop.html", [](App&) -> Status<std::string> {
        auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(main_window())));
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        // The starting state, checked before the page has shown anything: without a GPU the view
        // begins with compositing off.
        EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(settings),
                  WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        EXPECT_FALSE(webkit_settings_get_enable_2d_canvas_acceleration(settings));
        g_signal_connect(settings, "notify::hardware-acceleration-policy",
                         G_CALLBACK(+[](WebKitSettings* s, GParamSpec*, gpointer) {
                             // Any policy other than ALWAYS is noted as "never".
                             const bool always =
                                 webkit_settings_get_hardware_acceleration_policy(s) ==
                                 WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
                             const std::string change = std::string(always ? "always" : "never") +
                                                        " after " + reports->last();
                             // A notification can repeat the same policy within one step, so equal
                             // neighbours are kept once.
                             if (changes.empty() || changes.back() != change)
                                 changes.push_back(change);
                         }),
                         nullptr);
        return Unit{};
    });
    // A first "never" at load changes nothing.
    if (!changes.empty() && changes.front() == "never after ") changes.erase(changes.begin());
    // The exact list also fails on a surplus switch: compositing comes on and goes off twice, in
    // this order.
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "always after plain-shown", "never after plain-hidden",
                           "always after overlay-hidden", "never after inline-added"}));
}

}  // namespace
}  // namespace vantorel
