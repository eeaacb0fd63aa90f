#pragma once
// A fifo named like a song, and a guard that keeps a test of it from hanging:
// should the code under test wait in open() or read() on the fifo, the guard
// opens the fifo's other end after a while and closes it again, so the wait
// ends, the test goes on and fails on the time it took.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pellucon::test {

inline void MakeFifo(const std::string& path)
{
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed: " + path);
}

class FifoUnblocker {
public:
    explicit FifoUnblocker(std::string path, std::chrono::milliseconds after = std::chrono::seconds(3))
        : path_(std::move(path)), thread_([this, after] { Run(after); })
    {
    }
    ~FifoUnblocker()
    {
        stop_ = true;
        thread_.join();
    }
    FifoUnblocker(const FifoUnblocker&) = delete;
    FifoUnblocker& operator=(const FifoUnblocker&) = delete;

private:
    void Run(std::chrono::milliseconds after)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() - start < after)
                continue;
            // A writer's open frees a reader waiting in open(); its close
            // then ends a read with end of file. Without a reader it fails
            // at once (ENXIO): nothing waits here.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace pellucon::test
