// The update check against a local HTTP server, with its cache in a temporary home folder: the
// version rules, the once-a-day cache, failed and cut downloads, a server that never answers, one
// check per process, and the faceplate notice.
#include <BinaryData.h>

#include "TestSupport.h"
#include "services/LocalHttpServer.h"
#include "services/UpdateNotice.h"

namespace quillmere
{
namespace
{
using test::LocalHttpServer;

// Drives the update check from its text rules up to the notice on the faceplate. Two tests feed
// plain strings to findLatestVersion and isNewerVersion. The fixture's tests seed a cache file in
// a scratch home, point an UpdateCheck at a LocalHttpServer and judge it by the requests counted,
// the cache left behind and whether an update is reported. startOnce() may leave a thread working,
// so a download's outcome is read only after waiting for it. The expectations take 1.2.0 as the
// running version: 1.2.1 is news, 1.2.0 is not.
constexpr const char* product = "Quillmere Zivozodi Zudarav";
constexpr juce::int64 hourMs = 60 * 60 * 1000;

juce::String entry (const char* version)
{
    return juce::String (product) + " " + version + "\n";
}

TEST (UpdateCheckText, FindsThisProductsFirstValidVersion)
{
    struct Case
    {
        juce::String text, version;
    };
    // A line counts when it holds the exact name, in the same case, then a space and a version of
    // digits and dots. A line that fails is passed over, not the end of the search: "v1.3" and
    // "beta 1.4" both give way to the valid entry below them. Lines may end in \n, \r\n or a lone
    // \r.
    const Case cases[] {
        { entry ("1.2.1"), "1.2.1" },
        { "  " + juce::String (product) + "   1.3.0  \n", "1.3.0" },
        { juce::String (product) + " v1.3\n" + entry ("1.2.5"), "1.2.5" },
        { juce::String (product) + " beta 1.4\n" + entry ("1.2.6"), "1.2.6" },
        { "quillmere zivozodi zudarav 9.0\n", "" },
        { "Quillmere Other Product 2.0\n" + entry ("1.2.7") + "Quillmere Third 3.0\n", "1.2.7" },
        { "Other 1.0\r\n" + juce::String (product) + " 1.2.8\r\nMore 2.0", "1.2.8" },
        { "Other 1.0\r" + juce::String (product) + " 1.2.9\rMore 2.0", "1.2.9" },
        { juce::String (product) + " \n" + juce::String (product) + " ...\n", "" },
        { juce::String (product) + "1.2.1\n", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findLatestVersion (c.text, product), c.version) << c.text;
}

TEST (UpdateCheckText, ComparesVersionComponentsAsNumbers)
{
    struct Case
    {
        const char *latest, *current;
        bool newer;
    };
    // Components compare as numbers, so 10 beats 2, and a missing or empty one counts as 0: "1.2"
    // equals 1.2.0, and "1..3" reads as 1.0.3, newer than 1.0.2. An empty version on either side
    // never makes an update.
    const Case cases[] { { "1.2.1", "1.2.0", true },   { "1.2", "1.2.0", false },
                         { "1.2.0", "1.2.0", false },  { "1.10.0", "1.2.0", true },
                         { "1.2.0.1", "1.2.0", true }, { "1.1.9", "1.2.0", false },
                         { "", "1.2.0", false },       { "1.3", "", false },
                         { "2", "1.9.9", true },       { "1..3", "1.0.2", true },
                         { "1..2", "1.0.2", false } };
    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.latest, c.current), c.newer) << c.latest << " vs " << c.current;
}

/** A temporary home folder for the cache, and a wait for the check's thread. */
class UpdateCheckFixture : public testing::Test
{
protected:
    // A fixture member exists before the test body starts and outlives the checks and servers
    // declared there, so their cache stays in this home.
    test::TemporaryHome home;

    static juce::File cacheFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Quillmere DSP/update-check.txt");
    }

    static void writeCacheFile (const juce::String& contents)
    {
        cacheFile().getParentDirectory().createDirectory();
        // The null line ending writes the text as it stands; the default would turn each \n into
        // \r\n.
        cacheFile().replaceWithText (contents, false, false, nullptr);
    }

    // The cache's format: the time of the last check in milliseconds on the first line, the
    // versions text after it.
    static void writeCache (juce::int64 timeMs, const juce::String& text)
    {
        writeCacheFile (juce::String (timeMs) + "\n" + text);
    }

    static void waitForThread (UpdateCheck& check)
    {
        constexpr int limitMs = 20000;
        const auto start = juce::Time::getMillisecondCounter();
        // The subtraction is unsigned, so the elapsed time stays right even if the millisecond
        // counter wraps round to zero.
        while (check.isThreadRunning() && juce::Time::getMillisecondCounter() - start < limitMs)
            juce::Thread::sleep (5);
        ASSERT_FALSE (check.isThreadRunning());
    }
};

TEST_F (UpdateCheckFixture, AFreshCacheAnswersAtOnceWithoutTheNetwork)
{
    LocalHttpServer server ({ 200, entry ("1.2.0").toStdString() });
    // At 23 hours the cache is still within its day. It names 1.2.1 while the server offers 1.2.0,
    // so a reported update can only come from the cache.
    writeCache (juce::Time::currentTimeMillis() - 23 * hourMs, entry ("1.2.1"));

    UpdateCheck check (server.baseUrl());
    check.startOnce();
    EXPECT_TRUE (check.isUpdateAvailable());
    EXPECT_FALSE (check.isThreadRunning());
    EXPECT_EQ (server.requestCount(), 0);
}

TEST_F (UpdateCheckFixture, AStaleOrDamagedCacheLeadsToOneDownload)
{
    const auto now = juce::Time::currentTimeMillis();
    // The filler alone uses up the permitted length, so the valid entry starts beyond the cut and
    // must not be found.
    const auto longBody =
        juce::String::repeatedString ("x", UpdateCheck::maximumTextLength) + "\n" + entry ("1.2.1");
    struct Case
    {
        const char* what;
        std::optional<juce::String> cache; // none: no cache file
        LocalHttpServer::Response response;
        bool updateShown;
        juce::String cachedAfter;
    };
    // A time in the future counts as stale, like one more than a day old. A 404 or a text without
    // this product's entry leaves the old text in place, and an update that text names is still
    // shown. In the last case one broken byte at the end makes the whole download read as Latin-1,
    // so c3 becomes U+00C3 and the entry before it still counts.
    const Case cases[] {
        { "25 hours old",
          juce::String (now - 25 * hourMs) + "\n" + entry ("1.2.0"),
          { 200, entry ("1.2.1").toStdString() },
          true,
          entry ("1.2.1") },
        { "from the future",
          juce::String (now + hourMs) + "\n" + entry ("1.2.0"),
          { 200, entry ("1.3.0").toStdString() },
          true,
          entry ("1.3.0") },
        { "missing", std::nullopt, { 200, entry ("1.2.1").toStdString() }, true, entry ("1.2.1") },
        { "empty", juce::String(), { 200, entry ("1.2.0").toStdString() }, false, entry ("1.2.0") },
        { "garbage",
          juce::String ("not a time at all"),
          { 200, entry ("1.2.1").toStdString() },
          true,
          entry ("1.2.1") },
        { "404 keeps the old text",
          juce::String (now - 25 * hourMs) + "\n" + entry ("1.2.1"),
          { 404, entry ("1.9.0").toStdString() },
          true,
          entry ("1.2.1") },
        { "no entry keeps the old text",
          juce::String (now - 25 * hourMs) + "\n" + entry ("1.2.0"),
          { 200, "Other 5.0\n" },
          false,
          entry ("1.2.0") },
        { "entry past the cut", std::nullopt, { 200, longBody.toStdString() }, false, "" },
        { "bytes that are not UTF-8",
          std::nullopt,
          { 200, entry ("1.2.1").toStdString() + "caf\xc3" },
          true,
          entry ("1.2.1") + "caf" + juce::String::charToString (0xc3) },
    };

    for (const auto& c : cases)
    {
        // Without this, the cases with no cache of their own would find the previous case's fresh
        // one and download nothing.
        cacheFile().deleteFile();
        if (c.cache)
            writeCacheFile (*c.cache);

        LocalHttpServer server (c.response);
        const auto before = juce::Time::currentTimeMillis();
        UpdateCheck check (server.baseUrl());
        check.startOnce();
        waitForThread (check);

        EXPECT_EQ (server.requestCount(), 1) << c.what;
        EXPECT_TRUE (server.lastRequest().startsWith ("GET /downloads/versions.txt HTTP/1.1"))
            << c.what << ": [" << server.lastRequest() << "]";
        EXPECT_FALSE (server.lastRequest().containsIgnoreCase ("cookie")) << c.what;
        EXPECT_EQ (check.isUpdateAvailable(), c.updateShown) << c.what;

        const auto cached = cacheFile().loadFileAsString();
        // The time is renewed in every case, the failed ones included, so a failure also counts as
        // the day's check.
        EXPECT_GE (cached.upToFirstOccurrenceOf ("\n", false, false).getLargeIntValue(), before) << c.what;
        EXPECT_EQ (cached.fromFirstOccurrenceOf ("\n", false, false), c.cachedAfter) << c.what;
    }
}

TEST_F (UpdateCheckFixture, ClosingDuringADownloadThatNeverAnswersWritesNothing)
{
    LocalHttpServer server ({ 200, "", true });
    auto check = std::make_unique<UpdateCheck> (server.baseUrl());
    check->startOnce();
    // The server counts a request after reading it, so from here on the download is under way and
    // waiting for a reply.
    while (server.requestCount() == 0)
        juce::Thread::sleep (5);

    const auto start = juce::Time::getMillisecondCounter();
    // The only owner lets go, so the destructor runs here. Finishing below stopTimeoutMs shows
    // that the thread left when asked, not that the wait for it ran out.
    check.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start,
               static_cast<juce::uint32> (UpdateCheck::stopTimeoutMs));
    EXPECT_FALSE (cacheFile().exists());
}

TEST_F (UpdateCheckFixture, ManyNoticesInOneProcessCheckOnce)
{
    LocalHttpServer server ({ 200, entry ("1.2.1").toStdString() });
    auto check = std::make_shared<UpdateCheck> (server.baseUrl());
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::ArchivoNarrowBold_ttf,
                                                                   BinaryData::ArchivoNarrowBold_ttfSize);
    // Each notice dies at the end of its turn while the shared check lives on. The first five may
    // meet a running download, the later five a finished one; neither group may start another.
    for (int i = 0; i < 5; ++i)
        UpdateNotice notice (check, typeface);
    waitForThread (*check);
    for (int i = 0; i < 5; ++i)
        UpdateNotice notice (check, typeface);
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_TRUE (check->isUpdateAvailable());
}

TEST (UpdateCheckSharing, OneCheckPerProcessWhileAnyoneHoldsIt)
{
    auto first = UpdateCheck::acquireShared();
    auto second = UpdateCheck::acquireShared();
    EXPECT_EQ (first, second);
    // The page's address is derived from the list's: X/downloads/versions.txt gives
    // X/download/zivozodi-zudarav/.
    EXPECT_EQ (first->downloadPageUrl, first->versionsUrl.upToLastOccurrenceOf ("/downloads/", false, false)
                                           + "/download/zivozodi-zudarav/");
    EXPECT_TRUE (first->versionsUrl.endsWith (".example/downloads/versions.txt"))
        << "no real site in test builds";
    // A weak pointer doesn't keep the check alive, so it expires only if acquireShared() holds no
    // lasting reference itself.
    const std::weak_ptr<UpdateCheck> old = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (old.expired());
}

/** Paints the notice into an image and tells whether any text was drawn. */
bool drawsText (UpdateNotice& notice)
{
    // The image starts fully transparent, so any pixel with alpha came from the notice.
    juce::Image image (juce::Image::ARGB, notice.getWidth(), notice.getHeight(), true);
    juce::Graphics g (image);
    notice.paint (g);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

TEST_F (UpdateCheckFixture, NoticeShowsAndOpensTheDownloadPageOnlyWhenAnUpdateIsKnown)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::ArchivoNarrowBold_ttf,
                                                                   BinaryData::ArchivoNarrowBold_ttfSize);
    for (const auto* cached : { "1.2.1", "1.2.0" })
    {
        // The cache written below is an hour old, so this server is here only to prove that nobody
        // asks it.
        LocalHttpServer server ({ 404, "" });
        writeCache (juce::Time::currentTimeMillis() - hourMs, entry (cached));
        auto check = std::make_shared<UpdateCheck> (server.baseUrl());
        UpdateNotice notice (check, typeface);
        notice.setBounds (74, 93, 230, 42);

        juce::String opened;
        // Stands in for opening a browser and records the address instead.
        notice.openPage = [&] (const juce::URL& url) { opened = url.toString (false); };
        const auto available = juce::String (cached) == "1.2.1";

        EXPECT_EQ (drawsText (notice), available) << cached;
        // The row above textTop never takes the mouse; textTop itself does so only while an update
        // is shown.
        EXPECT_FALSE (notice.hitTest (10, UpdateNotice::textTop - 1));
        EXPECT_EQ (notice.hitTest (10, UpdateNotice::textTop), available);

        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent click (source, { 20.0f, 30.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &notice,
                                      &notice, juce::Time::getCurrentTime(), { 20.0f, 30.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        // Calling mouseUp directly bypasses hitTest, so the 1.2.0 round shows that the handler
        // itself opens nothing without an update.
        notice.mouseUp (click);
        EXPECT_EQ (opened, available ? check->downloadPageUrl : juce::String()) << cached;
        EXPECT_EQ (server.requestCount(), 0);
    }
}

} // namespace
} // namespace quillmere
