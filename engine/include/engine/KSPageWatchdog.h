// KSPageWatchdog: stops pages that take too long, through the cancel path every page
// already has.
//
// Each page being converted is watched with a cancel byte of its own, which the page's
// scanner and parser read instead of the job's: the watchdog's thread sets it when the
// job's cancel byte is set (within one tick) or when the page's time is up; cancelAll sets
// every watched page's byte at once (the job was cancelled), stop sets one page's byte
// for a reason of the caller's (a bound the page broke).
//
//   KSPageWatchdog::Watch watch(watchdog, jobCancelFlag, 120.0);
//   XPDFScanner scanner(&parser, workFolder, watch.cancelFlag());
//   ...
//   if (watch.reason() == KSPageWatchdog::Reason::TimedOut) { ... }
//
// One thread serves every page of a watchdog; it starts with the first watch and ends
// with the watchdog. Watches may be made and ended on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

class KSPageWatchdog
{
public:
    // Why a page's cancel byte was set.
    enum class Reason
    {
        None,
        Cancelled,      // the job's cancel byte, or cancelAll
        TimedOut,       // the page's time was up
        TooManyGlyphs,  // set by the caller with stop()
        TooManyRuns,    // set by the caller with stop()
        TooMuchContent, // set by the caller with stop()
    };

    // Interval at which the job's cancel byte and the deadlines are looked at.
    static constexpr std::chrono::milliseconds kTick{20};

    KSPageWatchdog();
    // Ends the thread. Every watch must have ended.
    ~KSPageWatchdog();
    KSPageWatchdog(const KSPageWatchdog&) = delete;
    KSPageWatchdog& operator=(const KSPageWatchdog&) = delete;

    class Watch
    {
    public:
        // Watches a page from now on: its byte is set once `jobCancelFlag` (may be null) is
        // set or `seconds` have passed (no deadline when `seconds` is not above 0). A set
        // job byte sets the page's byte at once.
        Watch(KSPageWatchdog& watchdog, const char* jobCancelFlag, double seconds);
        // Stops watching; the byte is no longer written.
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        // The page's cancel byte (owned by the watch): non-zero means stop.
        const char* cancelFlag() const { return reinterpret_cast<const char*>(&byte_); }
        // Sets the byte for `reason`, unless it is set already (the first reason stays).
        void stop(Reason reason);
        // Why the byte was set; None while it is not.
        Reason reason() const { return reason_.load(); }
        // The time limit given, in seconds.
        double seconds() const { return seconds_; }

    private:
        friend class KSPageWatchdog;

        KSPageWatchdog& watchdog_;
        const char* jobCancelFlag_;
        double seconds_;
        std::chrono::steady_clock::time_point deadline_;
        bool hasDeadline_;
        std::atomic<char> byte_{0};
        std::atomic<Reason> reason_{Reason::None};
        std::list<Watch*>::iterator entry_;
    };

    // Sets the byte of every page watched now, as cancelled.
    void cancelAll();

private:
    void add(Watch* watch);
    void remove(Watch* watch);
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::list<Watch*> watches_; // guarded by lock_
    bool ending_ = false;       // guarded by lock_
    std::thread thread_;        // started by the first watch, under lock_
};
