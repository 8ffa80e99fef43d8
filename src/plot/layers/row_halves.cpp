#include "plot/layers/row_halves.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// A thread costs tens of microseconds to start; a pass over this many rows takes
// milliseconds.
constexpr std::size_t kParallelRows = std::size_t{1} << 20;

bool mayUseTwoCpus() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) >= 2;
}

// Started with every signal blocked, so that signals keep going to the threads
// of the program (Python's main thread among them), which handle them.
std::jthread startQuiet(const std::function<void()>& run) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::jthread thread;
    try {
        thread = std::jthread(run);
    } catch (...) {
        // No thread to be had (nor memory for one): the caller runs the work
        // itself, with its signals as they were.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace

RowHalves splitRows(std::size_t rows) {
    // One core reads the column fastest in one go: the first half is empty.
    const bool parallel = rows >= kParallelRows && mayUseTwoCpus();
    return {parallel ? rows / 2 : 0, rows, parallel};
}

void runHalves(const RowHalves& halves, const std::function<void(std::size_t)>& work) {
    std::exception_ptr secondFailure;
    std::atomic<bool> claimed{false};
    const std::function<void()> second = [&] {
        if (claimed.exchange(true)) return;
        try {
            work(1);
        } catch (...) {
            secondFailure = std::current_exception();
        }
    };
    std::jthread thread;
    if (halves.parallel) thread = startQuiet(second);
    try {
        work(0);
    } catch (...) {
        claimed = true;  // a thread that has not begun leaves the second half; the jthread joins
        throw;
    }
    second();  // unless the thread has taken it: one slow to start is not waited for
    if (thread.joinable()) thread.join();
    if (secondFailure) std::rethrow_exception(secondFailure);
}
