// An update on the message thread that the audio thread can ask for. Host automation changes
// parameters on the audio thread, where nothing may lock, allocate or wait, and the framework's own
// asynchronous update posts its message under a lock; this one hands the request to a thread that
// sleeps until asked, so nothing polls and nothing wakes while no update is wanted.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace quillmere
{

class RealtimeAsyncUpdater : private juce::AsyncUpdater
{
public:
    /** update runs on the message thread, once for any number of requests made before it runs. */
    explicit RealtimeAsyncUpdater (std::function<void()> update);
    ~RealtimeAsyncUpdater() override;

    /** Asks for the update, from any thread: raises a flag and posts a semaphore on which the
        process's one courier thread waits, and the courier posts the update. The caller takes no
        lock, allocates nothing and never waits. */
    void trigger() noexcept;

private:
    class Courier;

    void handleAsyncUpdate() override;

    const std::function<void()> update;
    std::atomic<bool> requested { false };
    const std::shared_ptr<Courier> courier;
};

} // namespace quillmere
