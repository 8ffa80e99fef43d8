/*
 * Assembles each stage's message from a "stage: " prefix, quotes locations with quoted(), and
 * throws the result. Only throwStageInvalidArgument throws std::invalid_argument; every other
 * function here throws std::runtime_error.
 */
#include "base/stage_error.h"

#include <stdexcept>
#include <string>

namespace {

std::string prefixed(std::string_view stage) {
    std::string message(stage);
    message += ": ";
    return message;
}

}  // namespace

void throwStageError(std::string_view stage, std::string_view location, std::string_view complaint) {
    std::string message = prefixed(stage);
    message += quoted(location);
    message += ' ';
    message += complaint;
    throw std::runtime_error(message);
}

void throwStageErrorAt(std::string_view stage, std::string_view complaint, std::string_view location,
                       std::string_view hint) {
    std::string message = prefixed(stage);
    message += complaint;
    message += " at ";
    message += quoted(location);
    // The hint is appended with no separator, so it must carry its own leading space or
    // punctuation.
    message += hint;
    throw std::runtime_error(message);
}

void throwStageFailure(std::string_view stage, std::string_view message) {
    throw std::runtime_error(prefixed(stage) + std::string(message));
}

void throwStageInvalidArgument(std::string_view stage, std::string_view message) {
    throw std::invalid_argument(prefixed(stage) + std::string(message));
}
