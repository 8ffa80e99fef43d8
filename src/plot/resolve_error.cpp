/*
 * Builds the resolver's exception messages, each prefixed with resolvePlotIR: and thrown as
 * std::runtime_error.
 */
#include "plot/resolve_error.h"

#include <stdexcept>
#include <string>

// Puts the quoted path after the complaint.
void throwResolveError(std::string_view complaint, std::string_view path) {
    std::string message = "resolvePlotIR: ";
    message += complaint;
    message += " at ";
    message += quoted(path);
    throw std::runtime_error(message);
}

void throwResolveFailure(std::string_view message) {
    throw std::runtime_error("resolvePlotIR: " + std::string(message));
}
