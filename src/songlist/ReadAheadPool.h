#pragma once
// A few worker threads that probe song files ahead of the run. A job probes
// a batch of files (one wake-up of a thread per batch, not per file). Jobs
// start in the order they are queued and their results are taken in that
// same order, so the run sees every file exactly when a serial walk would.

#include "songlist/SongProbe.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pellucon {

class TReadAheadPool {
public:
    using Job = std::function<std::vector<TSongProbe>()>;

    explicit TReadAheadPool(int threads);
    // Jobs not started are dropped; running ones end first (a probe only
    // reads, so nothing of theirs remains).
    ~TReadAheadPool();
    TReadAheadPool(const TReadAheadPool&) = delete;
    TReadAheadPool& operator=(const TReadAheadPool&) = delete;

    void Submit(Job job);
    // The result of the oldest job not taken yet; the calling thread runs it
    // itself when no worker has started it. Only one thread takes results.
    // A job that raised raises here.
    std::vector<TSongProbe> TakeNext();
    // Jobs queued and not taken yet.
    std::size_t Pending() const;

private:
    struct Task {
        Job job;
        std::vector<TSongProbe> result;
        std::exception_ptr error;  // raised again by TakeNext
        bool done = false;
    };
    void Work();
    static void Run(Task& task) noexcept;
    void Stop() noexcept;

    mutable std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable taskDone_;
    std::deque<std::shared_ptr<Task>> tasks_;  // oldest first
    std::size_t started_ = 0;                  // tasks_[0..started_) are started
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pellucon
