/*
 * Stops page conversions whose job is cancelled or whose deadline has passed, by setting the
 * cancel byte each page reads. A Watch registers itself when constructed and unregisters when
 * destroyed. The first registration starts one background thread. On each tick, that thread checks
 * every registered watch under the shared lock. stop keeps only the first reason given, so a later
 * timeout cannot replace an earlier cancellation.
 */
#include "engine/KSPageWatchdog.h"

#include "engine/KSPDFExporter.h"

// The scanner and the parser read the page's byte through a plain byte pointer with atomic
// loads: the atomic must be that byte and nothing more.
static_assert(sizeof(std::atomic<char>) == 1 && std::atomic<char>::is_always_lock_free,
              "a page's cancel byte must be a lock-free single byte");

KSPageWatchdog::KSPageWatchdog() = default;

KSPageWatchdog::~KSPageWatchdog()
{
    // Moved out under the lock and joined outside it, because run must take the lock to see
    // ending_ and return.
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(lock_);
        ending_ = true;
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

KSPageWatchdog::Watch::Watch(KSPageWatchdog& watchdog, const char* jobCancelFlag, double seconds)
    : watchdog_(watchdog), jobCancelFlag_(jobCancelFlag), seconds_(seconds),
      deadline_(std::chrono::steady_clock::now()), hasDeadline_(seconds > 0)
{
    if (hasDeadline_) {
        // Beyond a day the deadline is as good as none, and the sum cannot overflow.
        const double bounded = seconds < 86400.0 ? seconds : 86400.0;
        deadline_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(bounded));
    }
    // An already cancelled job stops the watch before registration, so the page finds its byte set
    // from the start.
    if (KSIsCancelFlagSet(jobCancelFlag_)) {
        stop(Reason::Cancelled);
    }
    watchdog_.add(this);
}

KSPageWatchdog::Watch::~Watch()
{
    watchdog_.remove(this);
}

void KSPageWatchdog::Watch::stop(Reason reason)
{
    Reason none = Reason::None;
    // The exchange from None succeeds only once, so the reason and the byte are written a single
    // time.
    if (reason_.compare_exchange_strong(none, reason)) {
        byte_.store(1);
    }
}

void KSPageWatchdog::cancelAll()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (Watch* watch : watches_) {
        watch->stop(Reason::Cancelled);
    }
}

void KSPageWatchdog::add(Watch* watch)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        watch->entry_ = watches_.insert(watches_.end(), watch);
        // Once the destructor has set ending_, no new thread is started.
        if (!thread_.joinable() && !ending_) {
            thread_ = std::thread(&KSPageWatchdog::run, this);
        }
    }
    // Wakes run if it is waiting with no watches.
    wake_.notify_all();
}

void KSPageWatchdog::remove(Watch* watch)
{
    std::lock_guard<std::mutex> guard(lock_);
    watches_.erase(watch->entry_);
}

void KSPageWatchdog::run()
{
    std::unique_lock<std::mutex> lock(lock_);
    while (!ending_) {
        if (watches_.empty()) {
            wake_.wait(lock, [this] { return ending_ || !watches_.empty(); });
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        for (Watch* watch : watches_) {
            if (KSIsCancelFlagSet(watch->jobCancelFlag_)) {
                watch->stop(Reason::Cancelled);
            } else if (watch->hasDeadline_ && now >= watch->deadline_) {
                watch->stop(Reason::TimedOut);
            }
        }
        // The lock is released while waiting; the destructor's notify ends the wait before kTick.
        wake_.wait_for(lock, kTick);
    }
}
