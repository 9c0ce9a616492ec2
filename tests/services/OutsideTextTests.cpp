// Outside bytes to text: strict UTF-8 is kept, anything else is read as Latin-1, so a string made
// from a damaged file or download is always one the framework can copy safely.
#include <gtest/gtest.h>

#include "services/OutsideText.h"

namespace quillmere
{
namespace
{

// Runs tables of raw byte strings through isStrictUtf8 and decodeOutsideText. The first table
// settles which bytes pass as UTF-8; the second settles what text comes out, including byte-order
// marks and zero bytes, and checks that each result is itself valid UTF-8.
TEST (OutsideText, OnlyStrictUtf8CountsAsUtf8)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool strict;
    };
    const Case cases[] {
        { "ASCII", "Quillmere 1.2.1", true },
        { "two, three and four bytes", "caf\xc3\xa9 \xe2\x80\xb9 \xf0\x9f\x8e\xb8", true },
        { "an over-long zero", "a\xc0\x80z", false },
        { "an over-long three-byte slash", "\xe0\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "cut short", "caf\xc3", false },
        { "a lone continuation byte", "\x80", false },
        { "Latin-1", "caf\xe9", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.strict) << c.what;
}

TEST (OutsideText, DecodesWhatItCanAndReadsTheRestAsLatin1)
{
    // Builds the expected text from code points, since in Latin-1 a byte's value is its
    // character's number: 0xe9 becomes U+00E9.
    const auto latin1 = [] (std::initializer_list<juce::juce_wchar> chars)
    {
        juce::String text;
        for (auto c : chars)
            text += juce::String::charToString (c);
        return text;
    };

    struct Case
    {
        const char* what;
        std::string bytes;
        juce::String text;
    };
    // Literals with a zero byte inside carry an explicit length, as std::string would otherwise
    // stop at the first zero. The UTF-16 case is six bytes: the mark ff fe, then 6f 00 and 6b 00,
    // low byte first, which read "ok".
    const Case cases[] {
        { "UTF-8", "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9") },
        { "UTF-8 after its byte-order mark", "\xef\xbb\xbfok", "ok" },
        { "UTF-16 after its byte-order mark", std::string ("\xff\xfeo\0k\0", 6), "ok" },
        { "an over-long zero", "a\xc0\x80z", latin1 ({ 'a', 0xc0, 0x80, 'z' }) },
        { "Latin-1", "caf\xe9", latin1 ({ 'c', 'a', 'f', 0xe9 }) },
        { "a zero byte ends the text", std::string ("ab\0cd", 5), "ab" },
        { "a zero byte ends Latin-1 text too", std::string ("\xe9\0\xe9", 3), latin1 ({ 0xe9 }) },
        { "nothing", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto text = decodeOutsideText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.what;
        // Checked apart from the comparison above, because equal strings could both hold malformed
        // bytes.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(),
                                                            static_cast<int> (text.getNumBytesAsUTF8())))
            << c.what;
    }
}

} // namespace
} // namespace quillmere
