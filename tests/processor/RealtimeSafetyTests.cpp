// Proof that the audio thread's work allocates nothing, takes no mutex and makes no system call to
// post a message: this test binary counts every global operator new, every pthread mutex lock and
// every write made while the counting flag is raised on the calling thread.
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

#include "TestSupport.h"

#include "processor/Lv2Messages.h"
#include "processor/Lv2Transport.h"
#include "processor/ParameterLayout.h"

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };
std::atomic<int> mutexLocks { 0 };
std::atomic<int> writes { 0 };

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

// The framework posts a message to the message thread by writing to a pipe.
extern "C" ssize_t write (int fd, const void* data, size_t size)
{
    using Write = ssize_t (*) (int, const void*, size_t);
    static const auto realWrite = reinterpret_cast<Write> (dlsym (RTLD_NEXT, "write"));
    if (counting)
        ++writes;
    return realWrite (fd, data, size);
}

namespace quillmere
{
namespace
{
using namespace test;

struct Counts
{
    int allocations = 0, mutexLocks = 0, writes = 0;
};

/** What work did on this thread. */
template <typename Work> Counts countDuring (Work&& work)
{
    allocations = mutexLocks = writes = 0;
    {
        const CountingScope scope;
        work();
    }
    return { allocations.exchange (0), mutexLocks.exchange (0), writes.exchange (0) };
}

/** The same twelve parameters in a processor of the framework's alone: nothing listens to them. */
struct BareProcessor : juce::AudioProcessor
{
    juce::AudioProcessorValueTreeState parameters { *this, nullptr, "Parameters", createParameterLayout() };

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Host automation on the audio thread: a new normalised value for a parameter, with its
    listeners told, as the framework's wrappers deliver it while processing. */
void automate (juce::AudioProcessor& processor, int index, float value)
{
    processor.getParameters()[index]->setValueNotifyingHost (value);
}

TEST (RealtimeSafety, TheAudioThreadNeitherAllocatesNorLocksNorPostsMessages)
{
    constexpr double sampleRate = 44100.0;
    auto processor = makePreparedProcessor (sampleRate, 2, 4096);
    BareProcessor bare;
    host::SimulatedPlayHead playHead (128.0, 2.0, true, sampleRate);
    processor->setPlayHead (&playHead);

    // Make sure the counters themselves work in this binary.
    const auto probe = countDuring (
        []
        {
            ::operator delete (::operator new (sizeof (int)));
            std::mutex mutex;
            const std::lock_guard<std::mutex> lock (mutex);
            ::write (-1, nullptr, 0);
        });
    ASSERT_EQ (probe.allocations, 1);
    ASSERT_EQ (probe.mutexLocks, 1);
    ASSERT_EQ (probe.writes, 1);

    // The framework tells a parameter's listeners of its first change even when the value stays:
    // have that happen in both processors before counting.
    for (auto* p :
         { static_cast<juce::AudioProcessor*> (processor.get()), static_cast<juce::AudioProcessor*> (&bare) })
        for (auto* parameter : p->getParameters())
            parameter->setValueNotifyingHost (parameter->getValue());

    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    const auto ids = ParameterIds::all;
    auto switchChanges = 0;

    for (int block = 0; block < 400; ++block)
    {
        // The message thread's part: deliver what is pending, move a random parameter, flip sync
        // and the play head now and then.
        pumpMessages (1);
        const auto* id = ids[static_cast<size_t> (random.nextInt (static_cast<int> (ids.size())))];
        processor->parameters.getParameter (id)->setValueNotifyingHost (random.nextFloat());
        if (block % 37 == 0)
            setParameter (processor->parameters, "tremoloSync", block % 74 == 0 ? 1.0f : 0.0f);
        if (block % 51 == 0)
            processor->setPlayHead (block % 102 == 0 ? nullptr : &playHead);
        if (block % 3 != 0) // the clean drive switched, mostly while it still fades
            processor->setCleanDrive (! processor->isCleanDrive());

        // The audio thread's part: host automation, every other block of one of the linked
        // switches, then the block. The framework's delivery itself takes the parameter's listener
        // locks, so the same change to the bare processor shows what is the framework's.
        const auto index = block % 2 == 0 ? (random.nextBool() ? 0 : 11) : random.nextInt (12);
        const auto current = processor->getParameters()[index]->getValue();
        const auto value = 1.0f - current;
        bare.getParameters()[index]->setValueNotifyingHost (current);
        const auto framework = countDuring ([&] { automate (bare, index, value); });
        const auto delivery = countDuring ([&] { automate (*processor, index, value); });
        EXPECT_EQ (delivery.allocations, 0) << ids[static_cast<size_t> (index)];
        EXPECT_EQ (delivery.mutexLocks, framework.mutexLocks) << ids[static_cast<size_t> (index)];
        EXPECT_EQ (delivery.writes, 0) << ids[static_cast<size_t> (index)];
        switchChanges += index == 0 || index == 11 ? 1 : 0;

        const auto length = random.nextInt (4097);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, length);
        playHead.setSamplePosition (block * 4096);

        const auto processing = countDuring ([&] { processor->processBlock (view, midi); });
        EXPECT_EQ (processing.allocations, 0);
        EXPECT_EQ (processing.mutexLocks, 0);
        EXPECT_EQ (processing.writes, 0);
    }
    EXPECT_GT (switchChanges, 200);
}

TEST (RealtimeSafety, ReadingTheLv2HostsTransportNeitherAllocatesNorLocks)
{
    Lv2Host host;
    Lv2Transport transport (host.uridMap(), 48000.0);
    const TimeMessage position { 0,
                                 { { LV2_TIME__bar, int64_t { 3 } },
                                   { LV2_TIME__barBeat, 1.5f },
                                   { LV2_TIME__beatsPerMinute, 97.0f },
                                   { LV2_TIME__speed, 1.0f } } };
    const TimeMessage spoilt { 100, { { LV2_TIME__beatsPerMinute, -1.0f } } };
    const auto* events = host.events ({ position, spoilt, position });

    const auto reading = countDuring (
        [&]
        {
            for (int block = 0; block < 100; ++block)
            {
                transport.readBlock (block % 10 == 0 ? events : nullptr, 512);
                ASSERT_TRUE (transport.getPosition().hasValue());
            }
        });
    EXPECT_EQ (reading.allocations, 0);
    EXPECT_EQ (reading.mutexLocks, 0);
    EXPECT_EQ (reading.writes, 0);
}

} // namespace
} // namespace quillmere
