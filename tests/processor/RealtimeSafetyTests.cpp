// Proof that the audio thread's work allocates nothing and takes no mutex: this test binary counts
// every global operator new and every pthread mutex lock made while the counting flag is raised
// on the calling thread.
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

#include "TestSupport.h"

#include "processor/ParameterLayout.h"

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };
std::atomic<int> mutexLocks { 0 };

struct CountingScope
{
    CountingScope() { counting = true; }
    ~CountingScope() { counting = false; }
};
} // namespace

// Every form of the global allocation functions is replaced, so that whatever allocates through
// one form frees through the matching one (the sanitizers check that pairing).
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size)
{
    if (auto* p = operator new (size, std::nothrow))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new (size, std::nothrow);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto realLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++mutexLocks;
    return realLock (mutex);
}

namespace quillmere
{
namespace
{
using namespace test;

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    constexpr double sampleRate = 44100.0;
    auto processor = makePreparedProcessor (sampleRate, 2, 4096);
    host::SimulatedPlayHead playHead (128.0, 2.0, true, sampleRate);
    processor->setPlayHead (&playHead);

    // Make sure the counters themselves work in this binary.
    {
        const CountingScope scope;
        ::operator delete (::operator new (sizeof (int)));
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock (mutex);
    }
    ASSERT_EQ (allocations.exchange (0), 1);
    ASSERT_EQ (mutexLocks.exchange (0), 1);

    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    const auto ids = ParameterIds::all;

    for (int block = 0; block < 400; ++block)
    {
        // The message thread's part: move a random parameter, flip the switches and sync now and then.
        const auto* id = ids[static_cast<size_t> (random.nextInt (static_cast<int> (ids.size())))];
        processor->parameters.getParameter (id)->setValueNotifyingHost (random.nextFloat());
        if (block % 37 == 0)
            setParameter (processor->parameters, "tremoloSync", block % 74 == 0 ? 1.0f : 0.0f);
        if (block % 51 == 0)
            processor->setPlayHead (block % 102 == 0 ? nullptr : &playHead);

        const auto length = random.nextInt (4097);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, length);
        playHead.setSamplePosition (block * 4096);

        const CountingScope scope;
        processor->processBlock (view, midi);
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (mutexLocks.load(), 0);
}

} // namespace
} // namespace quillmere
