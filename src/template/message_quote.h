#pragma once
// Quoting of user text inside exception messages.

#include <string>
#include <string_view>

// 'text', with every NUL byte written as \x00 so that the message survives being
// carried as a C string. Other bytes pass unchanged; turning bytes that are not
// UTF-8 into Python text is the binding's job.
std::string quoted(std::string_view text);
