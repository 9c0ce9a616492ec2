// The once-a-day check for a newer version of the plug-in: one background thread per process, a
// small cache file, and the text rules that find this product's latest version in the maker's list.
#pragma once

#include <juce_events/juce_events.h>

namespace quillmere
{

/** The first valid version listed for productName in a versions text ("<name> <version>" lines),
    or an empty string. */
juce::String findLatestVersion (const juce::String& text, const juce::String& productName);

/** True if latest is a higher dotted version than current, comparing components as numbers. */
bool isNewerVersion (const juce::String& latest, const juce::String& current);

/** Tells its change listeners, on the message thread, when it has found a newer version. */
class UpdateCheck : public juce::Thread, public juce::ChangeBroadcaster
{
public:
    /** An idle check against the maker's web site at websiteBaseUrl; the plug-in makes its one
        instance through acquireShared with the site of the build. */
    explicit UpdateCheck (const juce::String& websiteBaseUrl);

    /** Asks the thread to stop, abandons an unfinished download and waits for it. */
    ~UpdateCheck() override;

    /** The process's one check, made on first use and kept while anyone holds it. */
    static std::shared_ptr<UpdateCheck> acquireShared();

    /** Starts the check the first time it is called in this process; a fresh cache is evaluated at
        once on the calling thread, otherwise the thread downloads the versions text. */
    void startOnce();

    bool isUpdateAvailable() const noexcept { return updateAvailable.load(); }

    /** Whether the cache is under a day old (and not from the future); its versions text goes to text. */
    bool readCachedVersions (juce::int64 nowMs, juce::String& text) const;
    void writeCachedVersions (const juce::String& text, juce::int64 nowMs) const;

    /** The versions text from the web site if it lists this product, otherwise an empty string. */
    juce::String downloadVersions();

    const juce::String productName;
    const juce::String currentVersion;
    const juce::String versionsUrl;
    const juce::String downloadPageUrl;
    const juce::File cacheFile;

    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int stopTimeoutMs = 6000;
    static constexpr int maximumTextLength = 4096; // characters of the response that are read
    static constexpr juce::int64 freshForMs = 24 * 60 * 60 * 1000;

private:
    void run() override;
    void evaluate (const juce::String& text);

    std::atomic<bool> started { false };
    std::atomic<bool> updateAvailable { false };

    juce::CriticalSection downloadLock; // guards activeDownload between the thread and the destructor
    juce::WebInputStream* activeDownload = nullptr;
};

} // namespace quillmere
