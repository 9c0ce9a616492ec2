// The editor tests' shared set-up: the whole test run keeps its settings and update-check files in a
// scratch home folder, since the settings file is one per process and keeps the folder it was
// first opened in.
#include "editor/EditorTestSupport.h"

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

namespace quillmere::test
{

namespace
{
class ScratchHome : public testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<TemporaryHome> home;
};

[[maybe_unused]] auto* const scratchHome = testing::AddGlobalTestEnvironment (new ScratchHome);

} // namespace

void ignoreXErrors()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE loads Xlib at run time; the handler is set in that same library.
    using Handler = int (*) (void*, void*);
    const Handler ignoreError = [] (void*, void*) { return 0; };
    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (xlib, "XSetErrorHandler")))
            setHandler (ignoreError);
#endif
}

} // namespace quillmere::test
