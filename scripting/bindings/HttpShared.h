#pragma once
// Requests and responses are shared objects that Lua keeps alive while it
// holds them; both bindings name them the same way.

#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "scripting/bind/Registry.h"

template <>
struct orv::bind::SharedClass<orv::HttpRequest> {
    static constexpr const char* Name = "HttpRequest";
};
template <>
struct orv::bind::SharedClass<orv::HttpResponse> {
    static constexpr const char* Name = "HttpResponse";
};
