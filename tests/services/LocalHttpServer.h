// A tiny HTTP server on 127.0.0.1 for the update check's tests: it answers every request with
// one canned response (or holds the connection open without answering) and counts requests.
#pragma once

#include <juce_core/juce_core.h>

namespace quillmere::test
{

// Listens on a free loopback port from construction on and serves one connection at a time on its
// own thread: one read, a count, a copy of the request text, then the canned reply or a parked
// socket. Tests ask for the address, the count and the text from their own thread, so the count is
// atomic and the text sits behind a lock.
class LocalHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        std::string body;         // sent as it is, so it may hold any bytes
        bool neverAnswer = false; // accept the connection, then say nothing
    };

    explicit LocalHttpServer (Response responseToGive)
        : juce::Thread ("local HTTP server")
        , response (responseToGive)
    {
        // Port 0 lets the system pick a free port, so servers don't collide; baseUrl() asks the
        // listener which one it got.
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LocalHttpServer() override
    {
        // The flag goes up before the listener closes: the close ends the wait for a connection,
        // and the loop then sees the flag and leaves.
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    juce::String baseUrl() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }
    int requestCount() const { return requests.load(); }
    juce::String lastRequest() const
    {
        const juce::ScopedLock lock (requestLock);
        return last;
    }

private:
    void run() override
    {
        // Destroying a socket closes it, so unanswered clients stay here until the thread ends.
        std::vector<std::unique_ptr<juce::StreamingSocket>> held;
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                continue;

            constexpr int requestWaitMs = 2000;
            char buffer[4096] {};
            client->waitUntilReady (true, requestWaitMs);
            // One byte less than the zeroed buffer holds, so the text always ends in a zero.
            const auto received = client->read (buffer, sizeof (buffer) - 1, false);
            ++requests;
            {
                const juce::ScopedLock lock (requestLock);
                last = juce::String::fromUTF8 (buffer, std::max (0, received));
            }

            if (response.neverAnswer)
            {
                held.push_back (std::move (client));
                continue;
            }

            const auto& body = response.body;
            const auto reply =
                "HTTP/1.1 " + std::to_string (response.status) + " Canned\r\nContent-Type: text/plain\r\n"
                + "Content-Length: " + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            client->write (reply.data(), static_cast<int> (reply.size()));
        }
    }

    const Response response;
    juce::StreamingSocket listener;
    std::atomic<int> requests { 0 };
    juce::CriticalSection requestLock;
    juce::String last;
};

} // namespace quillmere::test
