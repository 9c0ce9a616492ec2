// Text from outside the plug-in (preset files, a host's state, the maker's versions list) turned
// into strings safely: the framework's strings go wrong on byte sequences that are not strict
// UTF-8 (an over-long encoding of zero, for one, makes later copies run past their buffers).
#pragma once

#include <juce_core/juce_core.h>

namespace quillmere
{

/** Whether the bytes are strict UTF-8: shortest encodings only, no surrogates, nothing past U+10FFFF. */
bool isStrictUtf8 (const void* data, size_t size) noexcept;

/** The text of outside bytes: UTF-16 after its byte-order mark, strict UTF-8 (with or without a
    byte-order mark), and anything else read as Latin-1; the text ends at a zero byte. */
juce::String decodeOutsideText (const void* data, size_t size);

} // namespace quillmere
