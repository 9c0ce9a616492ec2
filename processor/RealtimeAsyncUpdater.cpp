// The courier that brings the audio thread's requests to the message thread.
#include "processor/RealtimeAsyncUpdater.h"

#include "processor/Semaphore.h"
#include "services/ProcessWide.h"

#include <atomic>
#include <thread>

namespace quillmere
{

/** One thread per process, asleep on a semaphore until an updater is asked for from another thread;
    it then posts the asynchronous update of every updater whose flag is raised. The thread is
    joined, not just told to stop: a host may unload the plug-in's module as soon as the last
    instance is gone, and a thread still on its way out through the module's code would then crash
    the host (the framework's threads are detached, so waiting for one to stop does not wait for
    that). */
class RealtimeAsyncUpdater::Courier
{
public:
    Courier()
        : thread ([this] { run(); })
    {
    }

    ~Courier()
    {
        exiting = true;
        semaphore.post();
        thread.join();
    }

    void add (RealtimeAsyncUpdater& updater)
    {
        const juce::ScopedLock lock (updatersLock);
        updaters.push_back (&updater);
    }

    /** After this the courier never touches updater again. */
    void remove (RealtimeAsyncUpdater& updater)
    {
        const juce::ScopedLock lock (updatersLock);
        updaters.erase (std::remove (updaters.begin(), updaters.end(), &updater), updaters.end());
    }

    void wake() noexcept { semaphore.post(); }

private:
    void run()
    {
        juce::Thread::setCurrentThreadName ("Quillmere courier");
        for (;;)
        {
            semaphore.wait();
            if (exiting)
                return;

            const juce::ScopedLock lock (updatersLock);
            for (auto* updater : updaters)
                if (updater->requested.exchange (false))
                    updater->triggerAsyncUpdate();
        }
    }

    Semaphore semaphore;
    juce::CriticalSection updatersLock;
    std::vector<RealtimeAsyncUpdater*> updaters;
    std::atomic<bool> exiting { false };
    std::thread thread; // last: it starts once everything it uses is there
};

RealtimeAsyncUpdater::RealtimeAsyncUpdater (std::function<void()> updateToRun)
    : update (std::move (updateToRun))
    , courier (acquireProcessWide<Courier>())
{
    courier->add (*this);
}

RealtimeAsyncUpdater::~RealtimeAsyncUpdater()
{
    courier->remove (*this);
    cancelPendingUpdate();
}

void RealtimeAsyncUpdater::trigger() noexcept
{
    if (! requested.exchange (true))
        courier->wake();
}

void RealtimeAsyncUpdater::handleAsyncUpdate()
{
    update();
}

} // namespace quillmere
