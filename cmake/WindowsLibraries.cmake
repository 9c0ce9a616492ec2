# Debian's JUCE uses the system's zlib, libpng and libjpeg instead of its own copies. For Windows
# these are MinGW's static zlib and static builds of libpng and libjpeg-turbo from Debian's sources
# (scripts/windows.sh makes them into QUILLMERE_WINDOWS_PREFIX). Every library is linked by its
# static archive, so nothing adds a DLL to the module's imports.
find_library(QUILLMERE_PNG_LIBRARY libpng16.a REQUIRED)
find_library(QUILLMERE_JPEG_LIBRARY libjpeg.a REQUIRED)
find_library(QUILLMERE_ZLIB_LIBRARY libz.a REQUIRED)
find_path(QUILLMERE_IMAGE_INCLUDE_DIR NAMES png.h jpeglib.h jpegint.h REQUIRED)

add_library(QuillmereImageLibraries INTERFACE)
target_include_directories(QuillmereImageLibraries INTERFACE "${QUILLMERE_IMAGE_INCLUDE_DIR}")
target_link_libraries(QuillmereImageLibraries INTERFACE
    "${QUILLMERE_PNG_LIBRARY}" "${QUILLMERE_JPEG_LIBRARY}" "${QUILLMERE_ZLIB_LIBRARY}")
