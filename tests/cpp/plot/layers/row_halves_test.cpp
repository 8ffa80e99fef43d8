/*
 * Checks how rows are split into two halves and how both halves are run. splitRows keeps every
 * tested count up to 2^20 - 1 rows in the second half alone. RowHalves::of cuts a span at the
 * middle row. runHalves calls the callback once for each half, possibly with the second half on
 * another thread, and when both halves throw, the first half's exception is the one that reaches
 * the caller.
 */
#include "plot/layers/row_halves.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

TEST(RowHalves, ShortColumnsStayInTheSecondHalf) {
    // The largest count, 2^20 - 1, is the last one below the size at which halving may start.
    for (const std::size_t rows : {0u, 1u, 1000u, (1u << 20) - 1}) {
        const RowHalves halves = splitRows(rows);
        EXPECT_FALSE(halves.parallel) << rows;
        EXPECT_EQ(halves.middle, 0u) << rows;
        // end(1) is where the second half stops, so a column that is not split gives the second
        // half every row.
        EXPECT_EQ(halves.end(1), rows);
    }
    // Long ones are halved exactly when a second thread is to read them.
    const RowHalves halved = splitRows((std::size_t{1} << 20) + 1);
    // Whether a second thread is used is decided inside splitRows, so both outcomes are accepted
    // as long as middle agrees with the flag.
    EXPECT_EQ(halved.middle, halved.parallel ? halved.rows / 2 : 0);
}

TEST(RowHalves, OfGivesEachHalfsRows) {
    const int values[] = {1, 2, 3, 4, 5};
    // Braced in the order middle, rows, parallel: rows [0, 2) make the first half and rows [2, 5)
    // the second.
    const RowHalves halves{2, 5, false};
    const std::span<const int> all(values);
    EXPECT_EQ(halves.of(all, 0).size(), 2u);
    EXPECT_EQ(halves.of(all, 0)[1], 2);
    EXPECT_EQ(halves.of(all, 1).size(), 3u);
    EXPECT_EQ(halves.of(all, 1)[0], 3);
}

// Each half runs once, on either thread; a thread started for the second half
// has every signal blocked. The first half waits a while for the second to
// begin, so that the thread, not the caller, gets to it.
TEST(RunHalves, RunsEachHalfOnce) {
    // The serial run is the control: there half 1 must never leave the caller's thread.
    for (const bool parallel : {false, true}) {
        int onThread = 0;
        // A single trial may see the caller run half 1 itself, so five trials are made, and
        // onThread counts those where another thread ran it.
        for (int trial = 0; trial < 5; ++trial) {
            std::atomic<int> runs[2] = {0, 0};
            std::atomic<bool> elsewhere{false};
            std::atomic<bool> signalsBlocked{false};
            const std::thread::id caller = std::this_thread::get_id();
            runHalves({5, 10, parallel}, [&](std::size_t half) {
                ++runs[half];
                if (half == 0) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    // Spins for up to one second until half 1 has started elsewhere; the serial
                    // case skips the wait.
                    while (parallel && runs[1] == 0 && std::chrono::steady_clock::now() < until) {
                        std::this_thread::yield();
                    }
                    return;
                }
                // When the caller ran half 1 itself, there is no thread mask to inspect.
                if (std::this_thread::get_id() == caller) return;
                elsewhere = true;
                sigset_t mask;
                // With a null set, SIG_BLOCK changes nothing, and the call only reads the current
                // thread's mask.
                pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                signalsBlocked = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1;
            });
            ASSERT_EQ(runs[0], 1) << parallel;
            ASSERT_EQ(runs[1], 1) << parallel;
            if (elsewhere) {
                ++onThread;
                EXPECT_TRUE(signalsBlocked);
            }
        }
        // A parallel split must put half 1 on another thread in at least one of the five trials,
        // and a serial one never does.
        EXPECT_EQ(onThread > 0, parallel);
    }
}

// Runs a split of 10 rows at row 5 and returns the text of the runtime_error that escapes, or
// "none" when no half throws.
std::string failureOf(bool parallel, bool firstFails, bool secondFails) {
    try {
        runHalves({5, 10, parallel}, [&](std::size_t half) {
            if (half == 0 && firstFails) throw std::runtime_error("first");
            if (half == 1 && secondFails) throw std::runtime_error("second");
        });
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "none";
}

TEST(RunHalves, TheFirstHalfsFailureComesFirst) {
    for (const bool parallel : {false, true}) {
        // Even when half 1 runs on its own thread and may throw first, the first half's exception
        // is the one reported.
        EXPECT_EQ(failureOf(parallel, true, true), "first");
        EXPECT_EQ(failureOf(parallel, true, false), "first");
        EXPECT_EQ(failureOf(parallel, false, true), "second");
        EXPECT_EQ(failureOf(parallel, false, false), "none");
    }
}

}  // namespace
