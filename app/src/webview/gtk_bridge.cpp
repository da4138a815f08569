#include "webview/gtk_bridge.hpp"

#include <memory>

#include "webview/app_origin.hpp"
#include "webview/gobject_ptr.hpp"
#include "webview/gtk_main_loop.hpp"
#include "webview/page_scripts.hpp"

namespace vantorel::webview {
namespace {

std::string owned_text(gchar* s) {
    GCharPtr owner(s);
    return s ? std::string(s) : std::string();
}

// One pending reply of the page's message channel, released on the GTK thread.
struct ReplyBox {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
};

std::shared_ptr<ReplyBox> keep_reply(WebKitScriptMessageReply* reply, JSCContext* js) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(js);
    return std::shared_ptr<ReplyBox>(new ReplyBox{reply, js}, [](ReplyBox* box) {
        post_to_gtk([box] {
            webkit_script_message_reply_unref(box->reply);
            g_object_unref(box->js);
            delete box;
        });
    });
}

// The answer travels as one JSON text that the bridge decodes: {"ok":..,"value"|"error":..}.
void send_reply(const std::shared_ptr<ReplyBox>& box, bool ok, const std::string& json) {
    const std::string envelope =
        ok ? "{\"ok\":true,\"value\":" + json + "}" : "{\"ok\":false,\"error\":" + json + "}";
    GObjectPtr<JSCValue> value = adopt(jsc_value_new_string(box->js, envelope.c_str()));
    webkit_script_message_reply_return_value(box->reply, value.get());
}

}  // namespace

void add_app_page_script(WebKitUserContentManager* content, std::string_view source) {
    const std::string allow = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    const std::string text(source);
    WebKitUserScript* script =
        webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

Status<std::string> GtkBridge::attach(WebKitUserContentManager* content,
                                      std::string_view global_script) {
    content_ = content;
    // The bridge goes into the app's own pages only, before any of their scripts.
    add_app_page_script(content, bridge_script());
    if (!global_script.empty()) add_app_page_script(content, global_script);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(
            content, kMessageHandler, nullptr))
        return err(std::string("cannot register the command channel"));
    const std::string signal =
        std::string("script-message-with-reply-received::") + kMessageHandler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(&GtkBridge::on_message), this);
    return Unit{};
}

void GtkBridge::detach() {
    if (content_) g_signal_handlers_disconnect_by_data(content_, this);
    content_ = nullptr;
    view_ = nullptr;
}

gboolean GtkBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkBridge*>(data);
    auto box = keep_reply(reply, jsc_value_get_context(message));
    Responder responder([box](bool ok, std::string json) {
        post_to_gtk([box, ok, json = std::move(json)] { send_reply(box, ok, json); });
    });
    if (!self->view_ || !jsc_value_is_object(message)) {
        responder.reject("invalid message");
        return TRUE;
    }
    // The sender is the page the view shows: the window navigates only within the app origin,
    // and the bridge is only in the top frame of its pages.
    const char* uri = webkit_web_view_get_uri(self->view_);
    Caller caller{self->label_, self->label_, uri && is_app_uri(uri)};

    GObjectPtr<JSCValue> cmd = adopt(jsc_value_object_get_property(message, "cmd"));
    GObjectPtr<JSCValue> args = adopt(jsc_value_object_get_property(message, "args"));
    if (!cmd || !jsc_value_is_string(cmd.get())) {
        responder.reject("invalid message");
        return TRUE;
    }
    PageCall call{owned_text(jsc_value_to_string(cmd.get())), {}, responder};
    if (args && jsc_value_is_typed_array(args.get())) {
        gsize length = 0;
        const auto* bytes =
            static_cast<const char*>(jsc_value_typed_array_get_data(args.get(), &length));
        call.body = {InvokeBody::Kind::Raw, std::string(bytes, length)};
    } else if (args && !jsc_value_is_undefined(args.get()) && !jsc_value_is_null(args.get())) {
        call.body = {InvokeBody::Kind::Json, owned_text(jsc_value_to_json(args.get(), 0))};
        if (call.body.data.empty()) call.body.data = "{}";
    } else {
        call.body = {InvokeBody::Kind::Json, "{}"};
    }
    self->router_.route(std::move(call), caller, self->window_, self->listeners_);
    return TRUE;
}

}  // namespace vantorel::webview
