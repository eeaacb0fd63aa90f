#pragma once
// A few threads that run one function over the indexes of a batch, the
// calling thread among them, and return when every index is done. For work
// whose items are independent and whose results the caller then takes in
// order (the checks of a run's link files).

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellucon {

class TWorkCrew {
public:
    // helpers threads besides the caller's; none to be had leaves fewer
    // (the caller alone at the least).
    explicit TWorkCrew(int helpers);
    ~TWorkCrew();
    TWorkCrew(const TWorkCrew&) = delete;
    TWorkCrew& operator=(const TWorkCrew&) = delete;

    // Runs work(k) for every k below count, each once, on the crew; work
    // must not raise.
    void RunAll(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    void Help();
    // Takes indexes of the current batch until none is left.
    void Drain(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t running_ = 0;    // indexes taken and not done
    unsigned long batch_ = 0;    // which RunAll the helpers serve
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pellucon
