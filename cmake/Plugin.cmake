# The plug-in: one shared-code target (all of the product's code and JUCE, compiled once)
# that the VST3 module, the LV2 bundle (Linux), the tests and the benchmarks link.
set(QUILLMERE_PRODUCT_NAME "Quillmere Zivozodi Zudarav")

# The plug-in's identity for LV2 hosts and their saved sessions: it never changes between releases
# and does not follow the web site the update check asks.
set(QUILLMERE_LV2_URI "https://quillmere.example/plugins/zivozodi-zudarav")

set(QUILLMERE_FORMATS VST3)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND QUILLMERE_FORMATS LV2)
endif()

juce_add_plugin(Quillmere
    PRODUCT_NAME "${QUILLMERE_PRODUCT_NAME}"
    PLUGIN_NAME "${QUILLMERE_PRODUCT_NAME}"
    DESCRIPTION "${QUILLMERE_PRODUCT_NAME}"
    COMPANY_NAME "Quillmere DSP"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    BUNDLE_ID "com.quillmere.zivozodizudarav"
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Qlmr
    PLUGIN_CODE Qhtr
    FORMATS ${QUILLMERE_FORMATS}
    VST3_CATEGORIES Fx
    LV2URI "${QUILLMERE_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL FALSE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# On Linux the update check's HTTP library (libcurl.so.4) is loaded when a check first downloads,
# at most once a day, not with the plug-in: a host loading an instance does not pay for it and its
# dependencies.
target_compile_definitions(Quillmere PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1)

target_include_directories(Quillmere PUBLIC "${CMAKE_SOURCE_DIR}")

# Debian's JUCE names an LV2 plug-in after the product (a URI with spaces, which LV2 hosts refuse)
# unless its URI is defined before the wrapper's settings are checked.
if(TARGET Quillmere_LV2)
    target_compile_definitions(Quillmere PUBLIC JucePlugin_LV2URI="${QUILLMERE_LV2_URI}")
    set_target_properties(Quillmere_LV2 PROPERTIES PREFIX "") # the binary is named as the bundle
endif()

target_link_libraries(Quillmere
    PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_basics
    PUBLIC
        QuillmereEngine
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if(TARGET QuillmereResources)
    target_link_libraries(Quillmere PRIVATE QuillmereResources)
endif()

# On Windows: the image libraries of cmake/WindowsLibraries.cmake for JUCE's image code, and a
# version resource in the module (company, product, versions), written by JUCE's own generator from
# the details above; JUCE adds one to applications only.
if(WIN32)
    target_link_libraries(Quillmere PRIVATE QuillmereImageLibraries)
    _juce_add_resources_rc(Quillmere Quillmere_VST3)
endif()

set(QUILLMERE_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Quillmere_artefacts/$<CONFIG>/VST3/${QUILLMERE_PRODUCT_NAME}.vst3")
set(QUILLMERE_LV2_BUNDLE "${CMAKE_BINARY_DIR}/Quillmere_artefacts/$<CONFIG>/LV2/${QUILLMERE_PRODUCT_NAME}.lv2")
