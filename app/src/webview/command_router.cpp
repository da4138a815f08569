#include "webview/command_router.hpp"

#include "webview/builtin_commands.hpp"

namespace vantorel::webview {

std::string command_not_found(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

void CommandRouter::route(PageCall call, const Caller& caller, WindowPort& window,
                          EventListeners& listeners) const {
    // Only the app's own pages reach any command, its own included.
    if (!caller.local_origin) {
        call.responder.reject(acl_refusal(call.command));
        return;
    }
    if (call.command == kChannelFetchCommand) {
        // No command of this application answers through a channel.
        call.responder.reject("channel data not found");
        return;
    }
    if (needs_check(context_.capabilities, call.command)) {
        if (!is_allowed(context_.capabilities, call.command, caller)) {
            call.responder.reject(acl_refusal(call.command));
            return;
        }
        answer_builtin_command(call, context_, shared_, window, listeners);
        return;
    }
    Responder answer = call.responder;  // shares the one answer with the handler's copy
    Invoke invoke{std::move(call.command), std::move(call.body), std::move(call.responder),
                  AppHandle(shared_)};
    const std::string name = invoke.command;
    if (!handler_ || !handler_(invoke)) answer.reject(command_not_found(name));
}

}  // namespace vantorel::webview
