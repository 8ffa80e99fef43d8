#pragma once
// How the caller of a render abandons it. Painting and encoding count the work
// they do into the check, about one unit a pixel painted or a byte encoded; once
// some million units have passed (a millisecond or so) the check calls the
// caller's function, which throws to abandon the render, and the exception
// passes out unchanged before anything is written. Without a function the
// check never cancels.

#include <cstdint>

class CancelCheck {
public:
    using Function = void (*)(void* context);

    CancelCheck() = default;
    CancelCheck(Function function, void* context) : function_(function), context_(context) {}

    void count(std::uint64_t work) {
        if (work < kWorkPerCall - pending_) {
            pending_ += work;
            return;
        }
        checkNow();
    }

    // Calls the function whatever has been counted: for a wait that a signal
    // has just interrupted.
    void checkNow() {
        pending_ = 0;
        if (function_ != nullptr) function_(context_);
    }

private:
    static constexpr std::uint64_t kWorkPerCall = std::uint64_t{1} << 20;

    Function function_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t pending_ = 0;  // below kWorkPerCall
};
