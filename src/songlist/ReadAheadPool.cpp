#include "songlist/ReadAheadPool.h"

#include <utility>

namespace pellucon {

TReadAheadPool::TReadAheadPool(int threads)
{
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    } catch (...) {
        // No thread to be had: stop those made and let the caller know.
        Stop();
        throw;
    }
}

TReadAheadPool::~TReadAheadPool() { Stop(); }

void TReadAheadPool::Stop() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
}

void TReadAheadPool::Submit(Job job)
{
    auto task = std::make_shared<Task>();
    task->job = std::move(job);
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    workReady_.notify_one();
}

std::vector<TSongProbe> TReadAheadPool::TakeNext()
{
    std::unique_lock lock(mutex_);
    std::shared_ptr<Task> task = tasks_.front();
    if (started_ == 0) {
        // Nobody has it yet: the taker does not wait for a worker to wake.
        started_ = 1;
        lock.unlock();
        Run(*task);
        lock.lock();
    } else {
        taskDone_.wait(lock, [&] { return task->done; });
    }
    tasks_.pop_front();
    --started_;
    if (task->error)
        std::rethrow_exception(task->error);
    return std::move(task->result);
}

std::size_t TReadAheadPool::Pending() const
{
    const std::lock_guard lock(mutex_);
    return tasks_.size();
}

void TReadAheadPool::Run(Task& task) noexcept
{
    try {
        task.result = task.job();
    } catch (...) {
        task.error = std::current_exception();
    }
}

void TReadAheadPool::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [&] { return stopping_ || started_ < tasks_.size(); });
        if (stopping_)
            return;
        std::shared_ptr<Task> task = tasks_[started_++];
        lock.unlock();
        Run(*task);
        lock.lock();
        task->done = true;
        // Only the oldest task is waited for, and only by the one taker.
        if (task == tasks_.front())
            taskDone_.notify_one();
    }
}

} // namespace pellucon
