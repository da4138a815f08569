#include "webview/gtk_bridge.hpp"

#include <memory>

#include "webview/gtk_app_page.hpp"
#include "webview/gtk_gobject_ptr.hpp"
#include "webview/gtk_main_loop.hpp"
#include "webview/page_scripts.hpp"

namespace vantorel::webview {
namespace {

// A JS string's UTF-8 bytes, all of them (a NUL does not end it).
std::string bytes_of(JSCValue* string) {
    GBytes* bytes = jsc_value_to_string_as_bytes(string);
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string out(data ? data : "", data ? size : 0);
    g_bytes_unref(bytes);
    return out;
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

void GtkBridge::new_document() {
    secret_.reset();
    awaiting_secret_ = true;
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
    // The first message of a document comes from the bridge in its top frame, which runs before
    // anything else of the document: the secret that every call must carry from then on.
    if (GObjectPtr<JSCValue> secret = adopt(jsc_value_object_get_property(message, "register"));
        secret && jsc_value_is_string(secret.get())) {
        if (!self->awaiting_secret_) {
            responder.reject("invalid message");
            return TRUE;
        }
        self->awaiting_secret_ = false;
        self->secret_ = bytes_of(secret.get());
        responder.resolve("null");
        return TRUE;
    }

    GObjectPtr<JSCValue> cmd = adopt(jsc_value_object_get_property(message, "cmd"));
    GObjectPtr<JSCValue> args = adopt(jsc_value_object_get_property(message, "args"));
    GObjectPtr<JSCValue> secret = adopt(jsc_value_object_get_property(message, "secret"));
    if (!cmd || !jsc_value_is_string(cmd.get())) {
        responder.reject("invalid message");
        return TRUE;
    }
    // The whole name: a NUL inside it is part of it.
    PageCall call{bytes_of(cmd.get()), {}, responder};
    // The sender is the top frame of the page the view shows, when it knows the secret: the
    // window navigates only within the app origin, and the bridge is only in the top frame.
    const bool from_bridge = self->secret_ && secret && jsc_value_is_string(secret.get()) &&
                             bytes_of(secret.get()) == *self->secret_;
    Caller caller{self->label_, self->label_, from_bridge && shows_app_page(self->view_)};

    if (args && jsc_value_is_typed_array(args.get())) {
        gsize length = 0;
        const auto* bytes =
            static_cast<const char*>(jsc_value_typed_array_get_data(args.get(), &length));
        call.body = {InvokeBody::Kind::Raw, std::string(bytes, length)};
    } else if (args && jsc_value_is_string(args.get())) {
        // JSON text, written by the bridge.
        call.body = {InvokeBody::Kind::Json, bytes_of(args.get())};
    } else if (!args || jsc_value_is_undefined(args.get()) || jsc_value_is_null(args.get())) {
        call.body = {InvokeBody::Kind::Json, "{}"};
    } else {
        responder.reject("invalid message");
        return TRUE;
    }
    self->router_.route(std::move(call), caller, self->window_, self->listeners_);
    return TRUE;
}

}  // namespace vantorel::webview
