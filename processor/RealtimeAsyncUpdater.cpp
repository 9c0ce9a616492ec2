// The courier that brings the audio thread's requests to the message thread.
#include "processor/RealtimeAsyncUpdater.h"

#include "processor/Semaphore.h"
#include "services/ProcessWide.h"

namespace quillmere
{

/** One thread per process, asleep on a semaphore until an updater is asked for from another thread;
    it then posts the asynchronous update of every updater whose flag is raised. */
class RealtimeAsyncUpdater::Courier : private juce::Thread
{
public:
    Courier()
        : juce::Thread ("Quillmere courier")
    {
        startThread();
    }

    ~Courier() override
    {
        signalThreadShouldExit();
        semaphore.post();
        stopThread (-1);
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
    void run() override
    {
        for (;;)
        {
            semaphore.wait();
            if (threadShouldExit())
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
