/*
 * Spreads the indexes of a batch over helper threads and the calling thread. RunAll sets up the
 * batch under the mutex, each thread claims indexes in Drain, and RunAll returns once next_ has
 * reached count_ and running_ is zero. The mutex guards the batch fields and is released only
 * around work itself. There is one set of these fields, so RunAll calls must not overlap.
 */
#include "songlist/WorkCrew.h"

#include <system_error>

namespace pellucon {

TWorkCrew::TWorkCrew(int helpers)
{
    for (int i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([this] { Help(); });
        } catch (const std::system_error&) {
            break;  // no more threads (a process limit): fewer helpers
        }
    }
}

TWorkCrew::~TWorkCrew()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TWorkCrew::Drain(std::unique_lock<std::mutex>& lock)
{
    while (next_ < count_) {
        const std::size_t k = next_++;
        ++running_;
        const std::function<void(std::size_t)>& work = *work_;
        lock.unlock();
        work(k);
        lock.lock();
        --running_;
    }
    if (running_ == 0)
        finished_.notify_all();
}

void TWorkCrew::RunAll(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::unique_lock lock(mutex_);
    work_ = &work;
    count_ = count;
    next_ = 0;
    ++batch_;
    if (!threads_.empty() && count > 1)
        start_.notify_all();
    Drain(lock);
    finished_.wait(lock, [&] { return next_ == count_ && running_ == 0; });
    work_ = nullptr;
    count_ = 0;
    next_ = 0;
}

void TWorkCrew::Help()
{
    std::unique_lock lock(mutex_);
    unsigned long served = 0;
    for (;;) {
        // A helper that wakes late finds next_ == count_ and sleeps on, so it does not touch
        // work_, which may be null by then.
        start_.wait(lock, [&] { return stopping_ || (batch_ != served && next_ < count_); });
        if (stopping_)
            return;
        served = batch_;
        Drain(lock);
    }
}

} // namespace pellucon
