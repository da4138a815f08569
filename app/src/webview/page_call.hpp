#pragma once
// One command call of a page as its web view hands it over: the command's name, its body and its
// one answer.
#include <string>

#include "webview/invoke.hpp"

namespace vantorel::webview {

struct PageCall {
    std::string command;
    InvokeBody body;
    Responder responder;
};

}  // namespace vantorel::webview
