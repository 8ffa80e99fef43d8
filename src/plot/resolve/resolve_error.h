#pragma once
// The one way resolution reports a failure: std::runtime_error texts that begin
// "resolvePlotIR: ". Values quoted inside complaints go through quoted().

#include "base/message_quote.h"

#include <string_view>

// "resolvePlotIR: <complaint> at '<path>'"
[[noreturn]] void throwResolveError(std::string_view complaint, std::string_view path);

// "resolvePlotIR: <message>", for the messages that name no location at their end.
[[noreturn]] void throwResolveFailure(std::string_view message);
