#include "platform/IoRing.h"

#include <cerrno>
#include <mutex>
#include <vector>

#if PELLUCON_HAVE_LIBURING
#include <liburing.h>
#endif

namespace pellucon {

#if PELLUCON_HAVE_LIBURING

namespace {

// Calls in flight at once on one ring: a batch of the read-ahead fits, and
// the ring's memory stays a few pages.
constexpr unsigned kEntries = 64;

} // namespace

struct TIoRing::Impl {
    io_uring ring{};
    // A batch the kernel took only in part, or whose completions could not
    // be waited for, leaves the ring in a state no later batch may meet:
    // it is used no more.
    bool broken = false;
    // Whether a call of the latest batch could not complete at once.
    bool waited = false;

    // Submits prepared entries and waits for all of them. prepare(sqe, k)
    // fills the entry of call k; finish(k, res) takes its result.
    template <class Prepare, class Finish>
    void RunAll(std::size_t count, Prepare prepare, Finish finish)
    {
        waited = false;
        std::size_t done = 0;
        while (done < count) {
            unsigned queued = 0;
            while (done + queued < count && queued < kEntries) {
                io_uring_sqe* sqe = io_uring_get_sqe(&ring);
                if (!sqe)
                    break;
                prepare(sqe, done + queued);
                io_uring_sqe_set_data64(sqe, done + queued);
                ++queued;
            }
            if (queued == 0 || !Complete(queued, finish)) {
                for (std::size_t k = done; k < count; ++k)
                    finish(k, -ECANCELED);
                return;
            }
            done += queued;
        }
    }

    // Waits for queued completions; false when the ring refused the batch
    // (nothing of it is then in flight any more).
    template <class Finish>
    bool Complete(unsigned queued, Finish finish)
    {
        // Submitted without waiting first: what is complete at once was
        // answered from memory (a warm cache); the rest had to wait.
        int submitted;
        do {
            submitted = io_uring_submit(&ring);
        } while (submitted == -EINTR);
        if (submitted > 0 && io_uring_cq_ready(&ring) < static_cast<unsigned>(submitted))
            waited = true;
        if (submitted < 0) {
            // Nothing was taken; the entries stay queued, so the ring is
            // not used again.
            broken = true;
            return false;
        }
        unsigned seen = 0;
        // Entries the kernel did not take are not in flight: none is left
        // queued for the next batch.
        const unsigned taken = static_cast<unsigned>(submitted);
        while (seen < taken) {
            io_uring_cqe* cqe = nullptr;
            int got;
            do {
                got = io_uring_wait_cqe(&ring, &cqe);
            } while (got == -EINTR || got == -EAGAIN);
            if (got < 0) {
                broken = true;
                return false;
            }
            finish(static_cast<std::size_t>(io_uring_cqe_get_data64(cqe)), cqe->res);
            io_uring_cqe_seen(&ring, cqe);
            ++seen;
        }
        if (taken != queued)
            broken = true;
        return taken == queued;
    }
};

namespace {

// Rings are lent to threads and taken back when a thread ends, never given
// back to the kernel while the program runs: a ring's memory is mapped by
// the library's own system calls, so a ring unmapped and a new one mapped at
// the same place would look to a race checker like one thread's writes met by
// another's. Lent and taken back under one lock, a ring's use by one thread
// comes before its use by the next. The pool outlives every thread (never
// destroyed), so a thread ending late can still give its ring back.
class TRingPool {
public:
    static TRingPool& Shared()
    {
        static TRingPool* const pool = new TRingPool;
        return *pool;
    }

    // A ring of the pool, or a new one; nullptr when none can be made.
    TIoRing::Impl* Lend(TIoRing::Impl* (*make)())
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (!free_.empty()) {
                TIoRing::Impl* ring = free_.back();
                free_.pop_back();
                return ring;
            }
        }
        return make();
    }

    void TakeBack(TIoRing::Impl* ring)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        free_.push_back(ring);
    }

private:
    std::mutex lock_;
    std::vector<TIoRing::Impl*> free_;
};

TIoRing::Impl* MakeRing()
{
    auto* impl = new TIoRing::Impl;
    // Older kernels refuse the flag: then without. (No single-issuer flag: a
    // ring passes from thread to thread.)
    unsigned flags = 0;
#ifdef IORING_SETUP_COOP_TASKRUN
    flags |= IORING_SETUP_COOP_TASKRUN;
#endif
    int made = io_uring_queue_init(kEntries, &impl->ring, flags);
    if (made == -EINVAL)
        made = io_uring_queue_init(kEntries, &impl->ring, 0);
    if (made < 0) {
        delete impl;  // ENOSYS, EPERM (disabled), ENOMEM: no ring here
        return nullptr;
    }
    return impl;
}

} // namespace

TIoRing* TIoRing::OfThisThread()
{
    struct Holder {
        TIoRing* ring = nullptr;
        bool tried = false;
        ~Holder() { delete ring; }
    };
    thread_local Holder holder;
    if (!holder.tried) {
        holder.tried = true;
        if (Impl* impl = TRingPool::Shared().Lend(&MakeRing))
            holder.ring = new TIoRing(impl);
    }
    if (holder.ring && holder.ring->impl_->broken)
        return nullptr;
    return holder.ring;
}

TIoRing::~TIoRing()
{
    // A broken ring is used no more; a sound one goes back to the pool.
    if (impl_->broken) {
        io_uring_queue_exit(&impl_->ring);
        delete impl_;
    } else {
        TRingPool::Shared().TakeBack(impl_);
    }
}

bool TIoRing::Waited() const { return impl_->waited; }

void TIoRing::OpenAll(std::span<TRingOpen> opens)
{
    impl_->RunAll(
        opens.size(),
        [&](io_uring_sqe* sqe, std::size_t k) {
            io_uring_prep_openat(sqe, opens[k].dirFd, opens[k].name, opens[k].flags, 0);
        },
        [&](std::size_t k, int res) { opens[k].result = res; });
}

void TIoRing::ReadAll(std::span<TRingRead> reads)
{
    impl_->RunAll(
        reads.size(),
        [&](io_uring_sqe* sqe, std::size_t k) {
            io_uring_prep_read(sqe, reads[k].fd, reads[k].buffer, reads[k].size,
                               static_cast<uint64_t>(reads[k].offset));
        },
        [&](std::size_t k, int res) { reads[k].result = res; });
}

#else  // built without liburing: there is never a ring

struct TIoRing::Impl {};

TIoRing* TIoRing::OfThisThread() { return nullptr; }
bool TIoRing::Waited() const { return false; }
TIoRing::~TIoRing() = default;

void TIoRing::OpenAll(std::span<TRingOpen> opens)
{
    for (TRingOpen& open : opens)
        open.result = -ECANCELED;
}

void TIoRing::ReadAll(std::span<TRingRead> reads)
{
    for (TRingRead& read : reads)
        read.result = -ECANCELED;
}

#endif

} // namespace pellucon
