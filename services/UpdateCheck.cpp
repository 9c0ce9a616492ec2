// The once-a-day update check.
#include "services/UpdateCheck.h"

#include "services/OutsideText.h"
#include "services/ProcessWide.h"

#ifndef QUILLMERE_WEBSITE_URL
#error "QUILLMERE_WEBSITE_URL must be set by the build"
#endif

namespace quillmere
{

namespace
{
// Finds out at most once per process whether the versions list names a newer release than the
// running one. startOnce judges a fresh cache file on the calling thread; otherwise the background
// thread downloads the list, rewrites the cache and judges the result. Both paths end in evaluate,
// which raises the flag and then notifies listeners. The destructor and the download share
// activeDownload under downloadLock, so a blocked transfer can be cancelled.
constexpr const char* productKey = "zivozodi-zudarav";
constexpr const char* versionCharacters = "0123456789.";
constexpr int maximumBytesPerCharacter = 4; // UTF-8

juce::StringArray versionComponents (const juce::String& version)
{
    // Empty components count, so "1..2" has three.
    juce::StringArray components;
    auto rest = version;
    for (auto dot = rest.indexOfChar ('.'); dot >= 0; dot = rest.indexOfChar ('.'))
    {
        components.add (rest.substring (0, dot));
        rest = rest.substring (dot + 1);
    }
    components.add (rest);
    return components;
}
} // namespace

// The space in the prefix keeps a longer name that merely starts with productName from matching.
// If other words follow the name, the remainder fails the character test and the search moves on
// to the next line. Requiring a digit refuses an empty remainder or bare dots.
juce::String findLatestVersion (const juce::String& text, const juce::String& productName)
{
    const auto prefix = productName + " ";
    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        const auto line = rawLine.trim();
        if (! line.startsWith (prefix))
            continue;

        const auto version = line.substring (prefix.length()).trim();
        if (version.containsOnly (versionCharacters) && version.containsAnyOf ("0123456789"))
            return version;
    }
    return {};
}

bool isNewerVersion (const juce::String& latest, const juce::String& current)
{
    if (latest.isEmpty() || current.isEmpty())
        return false;

    const auto a = versionComponents (latest);
    const auto b = versionComponents (current);
    // Runs to the longer list; an index past the shorter one yields an empty string, which reads
    // as 0. So "1.2" equals "1.2.0", and "1.10" beats "1.9" because 10 > 9.
    for (int i = 0; i < std::max (a.size(), b.size()); ++i)
    {
        const auto x = a[i].getLargeIntValue();
        const auto y = b[i].getLargeIntValue();
        if (x != y)
            return x > y;
    }
    return false;
}

UpdateCheck::UpdateCheck (const juce::String& websiteBaseUrl)
    : juce::Thread ("Quillmere update check")
    , productName (JucePlugin_Name)
    , currentVersion (JucePlugin_VersionString)
    , versionsUrl (websiteBaseUrl + "/downloads/versions.txt")
    , downloadPageUrl (websiteBaseUrl + "/download/" + productKey + "/")
    , cacheFile (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                     .getChildFile (JucePlugin_Manufacturer)
                     .getChildFile ("update-check.txt"))
{
}

UpdateCheck::~UpdateCheck()
{
    // The exit signal must come before the lock: a download not yet registered then sees it in
    // downloadVersions and gives up, while a registered one is cancelled here.
    signalThreadShouldExit();
    {
        const juce::ScopedLock lock (downloadLock);
        if (activeDownload != nullptr)
            activeDownload->cancel();
    }
    stopThread (stopTimeoutMs);
}

std::shared_ptr<UpdateCheck> UpdateCheck::acquireShared()
{
    return acquireProcessWide<UpdateCheck> (QUILLMERE_WEBSITE_URL);
}

void UpdateCheck::startOnce()
{
    // The exchange lets one caller through even when several editors ask at once; the flag is
    // never reset.
    if (started.exchange (true))
        return;

    juce::String text;
    if (readCachedVersions (juce::Time::currentTimeMillis(), text))
        evaluate (text);
    else
        startThread (juce::Thread::Priority::background);
}

// The first line holds the time in milliseconds, the rest the versions text. text is filled even
// when the result is false, which run relies on. A missing file gives time 0 and so counts as
// stale.
bool UpdateCheck::readCachedVersions (juce::int64 nowMs, juce::String& text) const
{
    juce::MemoryBlock bytes;
    cacheFile.loadFileAsData (bytes);
    const auto contents = decodeOutsideText (bytes.getData(), bytes.getSize());
    const auto time = contents.upToFirstOccurrenceOf ("\n", false, false).getLargeIntValue();
    text = contents.fromFirstOccurrenceOf ("\n", false, false);
    // Unsigned, so a time in the future counts as stale.
    return time > 0 && static_cast<juce::uint64> (nowMs - time) < static_cast<juce::uint64> (freshForMs);
}

void UpdateCheck::writeCachedVersions (const juce::String& text, juce::int64 nowMs) const
{
    cacheFile.getParentDirectory().createDirectory();
    cacheFile.replaceWithText (juce::String (nowMs) + "\n" + text, false, false, nullptr);
}

juce::String UpdateCheck::downloadVersions()
{
    juce::WebInputStream stream (juce::URL (versionsUrl), false);
    stream.withConnectionTimeout (connectionTimeoutMs);
    {
        // Checking for exit and registering the stream under one lock leaves no gap in which the
        // destructor could miss the download.
        const juce::ScopedLock lock (downloadLock);
        if (threadShouldExit())
            return {};
        activeDownload = &stream;
    }

    juce::String text;
    if (stream.connect (nullptr) && stream.getStatusCode() == 200)
    {
        // Only the first characters are used, so no more than they can take is read.
        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes, maximumTextLength * maximumBytesPerCharacter);
        text = decodeOutsideText (bytes.getData(), bytes.getSize()).substring (0, maximumTextLength);
    }

    {
        // Unregisters before stream goes out of scope, so the destructor can't cancel a dead
        // object.
        const juce::ScopedLock lock (downloadLock);
        activeDownload = nullptr;
    }
    // A failed request leaves text empty, and a page without a valid line for this product is
    // dropped the same way.
    return findLatestVersion (text, productName).isNotEmpty() ? text : juce::String();
}

void UpdateCheck::run()
{
    const auto now = juce::Time::currentTimeMillis();
    juce::String text;
    // When the cache is stale, text still holds its old list, which stays in use if the download
    // brings nothing. The cache is rewritten either way, so a failed attempt also waits a day
    // before the next.
    if (! readCachedVersions (now, text))
    {
        const auto downloaded = downloadVersions();
        // An abandoned download must not stamp the cache as fresh.
        if (threadShouldExit())
            return;
        if (downloaded.isNotEmpty())
            text = downloaded;
        writeCachedVersions (text, now);
    }
    evaluate (text);
}

void UpdateCheck::evaluate (const juce::String& text)
{
    if (isNewerVersion (findLatestVersion (text, productName), currentVersion))
    {
        // Set before the message goes out, so a listener that asks isUpdateAvailable sees true.
        updateAvailable = true;
        sendChangeMessage();
    }
}

} // namespace quillmere
