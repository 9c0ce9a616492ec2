// Text from outside the plug-in, turned into strings safely.
#include "services/OutsideText.h"

namespace quillmere
{

// Turns bytes of unknown encoding into a string by trying the encodings in order of certainty: a
// UTF-16 mark decides at once, then the strict UTF-8 check, then Latin-1, which accepts whatever
// is left. The check comes before the framework's UTF-8 conversion, so malformed sequences never
// reach it.
bool isStrictUtf8 (const void* data, size_t size) noexcept
{
    constexpr juce::uint32 lastCodePoint = 0x10ffff;
    constexpr juce::uint32 firstSurrogate = 0xd800, lastSurrogate = 0xdfff;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length;
        juce::uint32 smallest;
        // 0xc0 and 0xc1 could only begin over-long forms, and leads above 0xf4 only code points
        // past the last one.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2, smallest = 0x80;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3, smallest = 0x800;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4, smallest = 0x10000;
        else
            return false;

        // A sequence cut off by the end is refused before its missing bytes are read.
        if (i + length > size)
            return false;

        // Keeps the lead's payload bits: five, four or three for lengths 2, 3 and 4. The bytes e2
        // 82 ac give 0x2, then 0x82, then 0x20ac.
        juce::uint32 codePoint = lead & (0x7fu >> length);
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Catches what the lead alone can't show: e0 80 80 decodes to 0, below 0x800, and ed a0 80
        // to the surrogate 0xd800.
        if (codePoint < smallest || codePoint > lastCodePoint
            || (codePoint >= firstSurrogate && codePoint <= lastSurrogate))
            return false;
        i += length;
    }
    return true;
}

juce::String decodeOutsideText (const void* data, size_t size)
{
    constexpr size_t utf16MarkBytes = 2, utf8MarkBytes = 3;
    const auto* bytes = static_cast<const char*> (data);

    if (size >= utf16MarkBytes
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (data, static_cast<int> (size));

    if (size >= utf8MarkBytes && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += utf8MarkBytes;
        size -= utf8MarkBytes;
    }

    if (isStrictUtf8 (bytes, size))
        return juce::String::fromUTF8 (bytes, static_cast<int> (size));

    std::vector<juce::juce_wchar> latin1;
    // Each Latin-1 byte is its own code point; the cast through uint8 keeps 0xe9 from turning
    // negative where char is signed.
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        latin1.push_back (static_cast<juce::juce_wchar> (static_cast<juce::uint8> (bytes[i])));
    latin1.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (latin1.data()));
}

} // namespace quillmere
