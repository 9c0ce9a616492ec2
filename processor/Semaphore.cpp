// The operating system's counting semaphore: Win32's on Windows, POSIX's elsewhere.
#include "processor/Semaphore.h"

#if defined(_WIN32)
    #include <windows.h>

    #include <climits>
#else
    #include <cerrno>
#endif

namespace quillmere
{

#if defined(_WIN32)

// Wraps one operating-system semaphore whose count starts at zero, so wait blocks until something
// is posted. Posts made before a wait are counted, not lost.
Semaphore::Semaphore()
    : handle (CreateSemaphoreW (nullptr, 0, LONG_MAX, nullptr))
{
}

Semaphore::~Semaphore()
{
    CloseHandle (handle);
}

void Semaphore::post() noexcept
{
    ReleaseSemaphore (handle, 1, nullptr);
}

void Semaphore::wait() noexcept
{
    WaitForSingleObject (handle, INFINITE);
}

#else

Semaphore::Semaphore()
{
    sem_init (&semaphore, 0, 0);
}

Semaphore::~Semaphore()
{
    sem_destroy (&semaphore);
}

void Semaphore::post() noexcept
{
    sem_post (&semaphore);
}

void Semaphore::wait() noexcept
{
    // A signal can interrupt sem_wait with EINTR before it takes a count, so only that failure
    // retries.
    while (sem_wait (&semaphore) != 0 && errno == EINTR)
    {
    }
}

#endif

} // namespace quillmere
