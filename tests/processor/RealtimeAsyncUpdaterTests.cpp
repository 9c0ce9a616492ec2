// The courier that brings the audio thread's requests to the message thread: every request is
// answered, many requests before the answer make one, and a request outlived by its updater is
// dropped.
#include "TestSupport.h"

#include "processor/RealtimeAsyncUpdater.h"

namespace quillmere
{
namespace
{
using namespace test;

TEST (RealtimeAsyncUpdater, RequestsFromAnyThreadAreAnsweredOnceOnTheMessageThread)
{
    std::atomic<int> updates { 0 };
    std::atomic<bool> onMessageThread { true };
    RealtimeAsyncUpdater updater (
        [&]
        {
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            ++updates;
        });

    // A burst from another thread, as host automation flips a switch block after block.
    std::thread ([&] { for (int i = 0; i < 100; ++i) updater.trigger(); }).join();
    ASSERT_TRUE (pumpUntil ([&] { return updates > 0; }));
    pumpMessages();
    EXPECT_EQ (updates, 1);

    // Requests after the answer are answered again; one from the message thread too.
    std::thread ([&] { updater.trigger(); }).join();
    EXPECT_TRUE (pumpUntil ([&] { return updates == 2; }));
    updater.trigger();
    EXPECT_TRUE (pumpUntil ([&] { return updates == 3; }));
    EXPECT_TRUE (onMessageThread);
}

TEST (RealtimeAsyncUpdater, AnUpdaterGoneBeforeItsAnswerIsNeverCalled)
{
    std::atomic<int> updates { 0 };
    for (int i = 0; i < 50; ++i)
    {
        auto updater = std::make_unique<RealtimeAsyncUpdater> ([&] { ++updates; });
        std::thread ([&] { updater->trigger(); }).join();
        updater.reset();
    }
    pumpMessages (200);
    EXPECT_EQ (updates, 0);
}

} // namespace
} // namespace quillmere
