#pragma once
// The shapes of every stage's failure messages: std::runtime_error texts (or
// std::invalid_argument, for a bad argument) that begin with the stage's name
// and a colon, with the location and any user text quoted by quoted(). Each
// stage wraps these in its own small helper, so that none of its messages can
// lose its prefix or a quote.

#include "base/message_quote.h"

#include <string_view>

// "<stage>: '<location>' <complaint>": a member that is missing or of the wrong kind.
[[noreturn]] void throwStageError(std::string_view stage, std::string_view location, std::string_view complaint);

// "<stage>: <complaint> at '<location>'<hint>": a value the stage does not support.
[[noreturn]] void throwStageErrorAt(std::string_view stage, std::string_view complaint, std::string_view location,
                                    std::string_view hint = "");

// "<stage>: <message>", for the failures that name no location.
[[noreturn]] void throwStageFailure(std::string_view stage, std::string_view message);

// "<stage>: <message>" as std::invalid_argument: the caller passed a bad argument
// (an empty name, a malformed path), not a bad template or file.
[[noreturn]] void throwStageInvalidArgument(std::string_view stage, std::string_view message);
