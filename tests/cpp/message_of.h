#pragma once
// The message of the exception a call throws, so that tests compare it whole.

#include <exception>
#include <string>

namespace testerrors {

// what() of the Expected the call throws, or "no failure" when it returns. An
// exception of another type passes out of the call and fails the test.
template <typename Expected = std::exception, typename Call>
std::string messageOf(Call&& call) {
    try {
        call();
    } catch (const Expected& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace testerrors
