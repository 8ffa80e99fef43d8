#pragma once
// Long columns are read in two halves of rows, the second on a thread of its
// own where the process may run on two CPUs. Every result is made of the
// halves' parts in row order (counts added, extremes merged, a sum carried from
// the first half into the second), so it is the same wherever the halves are
// split and however they run.

#include <cstddef>
#include <functional>
#include <span>

struct RowHalves {
    std::size_t middle = 0;  // the first row of the second half
    std::size_t rows = 0;
    bool parallel = false;   // the second half on a thread of its own

    std::size_t begin(std::size_t half) const { return half == 0 ? 0 : middle; }
    std::size_t end(std::size_t half) const { return half == 0 ? middle : rows; }

    // The half's part of a column of rows values.
    template <typename T>
    std::span<const T> of(std::span<const T> values, std::size_t half) const {
        return values.subspan(begin(half), end(half) - begin(half));
    }
};

// Halves of rows rows, parallel for columns long enough to pay for a thread on
// a process allowed more than one CPU; else all rows are in the second half.
RowHalves splitRows(std::size_t rows);

// Runs work(0) on the calling thread and work(1) on a thread started and joined
// here when halves.parallel, else both in turn on the calling thread; the
// calling thread also takes work(1) when the thread has not begun it by the
// time work(0) is done. Returns when both are done; a failure of work(0) is
// rethrown (work(1) then runs only if the thread had begun it, and is waited
// for), else one of work(1).
void runHalves(const RowHalves& halves, const std::function<void(std::size_t)>& work);
