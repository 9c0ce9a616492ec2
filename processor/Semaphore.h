// A counting semaphore of the operating system, for waking a thread from the audio thread: posting
// takes no lock, allocates nothing and never waits. Kept apart from JUCE, whose names clash with
// windows.h.
#pragma once

#if defined(_WIN32)
using SemaphoreHandle = void*;
#else
    #include <semaphore.h>
#endif

namespace quillmere
{

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore (const Semaphore&) = delete;
    Semaphore& operator= (const Semaphore&) = delete;

    /** Adds one to the count, waking a waiting thread. Safe on the audio thread. */
    void post() noexcept;

    /** Waits until the count is above zero and takes one from it. */
    void wait() noexcept;

private:
#if defined(_WIN32)
    SemaphoreHandle handle;
#else
    sem_t semaphore;
#endif
};

} // namespace quillmere
