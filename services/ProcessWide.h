// One object of a kind for the whole process, shared by every instance of the plug-in: made when
// the first user asks for it and deleted when the last one lets go.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quillmere
{

/** The process's one Type, made with args on first use and kept while anyone holds it. */
template <typename Type, typename... Args>
std::shared_ptr<Type> acquireProcessWide (Args&&... args)
{
    static juce::SpinLock creationLock;
    static std::weak_ptr<Type> shared;

    const juce::SpinLock::ScopedLockType lock (creationLock);
    if (auto existing = shared.lock())
        return existing;

    auto created = std::make_shared<Type> (std::forward<Args> (args)...);
    shared = created;
    return created;
}

} // namespace quillmere
