#!/usr/bin/env bash
# Makes the release artefacts in dist/, every name carrying the version of the CMake project:
#   quillmere-zivozodi-zudarav-VERSION-win64-setup.exe      Windows installer (NSIS)
#   quillmere-zivozodi-zudarav_VERSION_amd64.deb            Debian package (and _arm64.deb when the
#                                                           arm64 build of scripts/arm64.sh is there)
#   quillmere-zivozodi-zudarav-VERSION-linux-x86_64.tar.gz  portable archives with the bundles, an
#   quillmere-zivozodi-zudarav-VERSION-win64.zip            install note, the licences and the manual
#   quillmere-zivozodi-zudarav-VERSION-manual.pdf           the user's manual (scripts/manual.sh), which
#   quillmere-zivozodi-zudarav-VERSION-manual.html          every package carries, and its web page
#   SHA256SUMS
# It brings the Release build in build/ and the Windows build in build-windows/ up to date (the
# latter made by scripts/windows.sh when missing), then proves the packages by installing them: the
# installer silently under Wine in a fresh prefix, the Debian package with dpkg on this machine, each
# with the host tool rendering through the installed plug-in and the manual where the package puts
# it, and each removed again without leftovers.
# Every file of dist/ is the same bits whenever and wherever the same commit is packaged (checked by
# scripts/reproducible.sh): the times inside are the last commit's, entries are sorted, owners and
# permissions fixed, and no build path or host name is written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$root/dist
work=$root/out/package
product="Quillmere Zivozodi Zudarav"
package=quillmere-zivozodi-zudarav
version=$(sed -n 's/^project(QuillmereZivozodiZudarav VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

bash scripts/install-dependencies.sh nsis lintian dpkg-dev zip unzip wine wine64 file

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC # zip writes local times

start=$SECONDS
echo "== builds"
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 Quillmere_LV2 QuillmereHost
# Existing Windows and arm64 builds are brought up to the commit (a stale one would package older code).
if [ -f build-windows/CMakeCache.txt ]; then
    cmake --build build-windows --target Quillmere_VST3 QuillmereHost
else
    bash scripts/windows.sh 1 1 # the build and its checks; the cost table once, in short stretches
fi
[ ! -f build-arm64/CMakeCache.txt ] || cmake --build build-arm64 --target Quillmere_VST3 Quillmere_LV2
vst3_linux="build/Quillmere_artefacts/Release/VST3/$product.vst3"
lv2_linux="build/Quillmere_artefacts/Release/LV2/$product.lv2"
vst3_windows="build-windows/Quillmere_artefacts/Release/VST3/$product.vst3"
host_linux=$root/build/tools/host/QuillmereHost_artefacts/Release/quillmere-host
host_windows=$root/build-windows/tools/host/QuillmereHost_artefacts/Release/quillmere-host.exe

rm -rf "$dist" "$work"
mkdir -p "$dist" "$work"

echo "== the user's manual"
bash scripts/manual.sh
manual="$dist/$package-$version-manual.pdf"
manual_name="$product manual.pdf"
# Nothing the plug-in keeps (settings, presets) lands in the user's home.
export HOME=$work/home
mkdir -p "$HOME"

# A folder as every package holds it: each file and folder dated at the last commit, writable by its
# owner only, executable where it was.
settle() {
    chmod -R u=rwX,go=rX "$1"
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The install note, both licences and the manual, as every archive carries them.
documents() {
    sed "s/@VERSION@/$version/" packaging/INSTALL.txt > "$1/README.txt"
    cp LICENSE.txt "$1/LICENSE.txt"
    cp resources/ArchivoNarrow-OFL.txt "$1/ArchivoNarrow-OFL.txt"
    cp "$manual" "$1/$manual_name"
}

echo "== Windows installer"
# The installer keeps each file's time and sets it on the user's copy: settled copies go in.
setup="$dist/$package-$version-win64-setup.exe"
installer=$work/installer
mkdir -p "$installer"
cp -R "$vst3_windows" "$installer/"
cp LICENSE.txt resources/ArchivoNarrow-OFL.txt "$manual" "$installer/"
settle "$installer"
makensis -V2 -DVERSION="$version" -DBUNDLE="$installer/$product.vst3" -DLICENCE="$installer/LICENSE.txt" \
    -DFONT_LICENCE="$installer/ArchivoNarrow-OFL.txt" -DMANUAL="$installer/$(basename "$manual")" \
    -DOUTFILE="$setup" packaging/windows/installer.nsi

echo "== Debian packages"
# The package for one architecture from that architecture's bundles: stripped modules, the
# dependencies the modules' libraries need, a DEP-5 copyright file with both licences.
make_deb() {
    local arch=$1 vst3=$2 lv2=$3
    local tree=$work/deb-$arch doc=$work/deb-$arch/usr/share/doc/$package
    mkdir -p "$tree/DEBIAN" "$tree/usr/lib/vst3" "$tree/usr/lib/lv2" "$doc"
    cp -R "$vst3" "$tree/usr/lib/vst3/"
    cp -R "$lv2" "$tree/usr/lib/lv2/"
    local modules=()
    while IFS= read -r -d '' module; do modules+=("$module"); done < <(find "$tree/usr/lib" -name '*.so' -print0)
    local strip=strip
    [ "$arch" = arm64 ] && strip=aarch64-linux-gnu-strip
    "$strip" --strip-unneeded --remove-section=.comment --remove-section=.note "${modules[@]}"

    gzip -9n < packaging/debian/changelog > "$doc/changelog.gz"
    cp "$manual" "$doc/manual.pdf"
    {
        echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
        echo "Upstream-Name: $product"
        echo "Source: https://www.quillmere.example"
        echo
        echo "Files: *"
        echo "Copyright: Quillmere DSP"
        echo "License: Quillmere-EULA"
        sed 's/^$/./; s/^/ /' LICENSE.txt
        echo
        echo "Files: usr/lib/vst3/* usr/lib/lv2/*"
        echo "Copyright: Quillmere DSP; the typeface Archivo Narrow: 2019 The Archivo Narrow Project Authors"
        echo "License: Quillmere-EULA and OFL-1.1"
        echo " The plug-in's modules carry the typeface Archivo Narrow, under the SIL Open Font License 1.1."
        echo
        echo "License: OFL-1.1"
        sed 's/^$/./; s/^/ /' resources/ArchivoNarrow-OFL.txt
    } > "$doc/copyright"
    find "$tree" -type d -exec chmod 0755 {} +
    find "$tree" -type f -exec chmod 0644 {} +

    # dpkg-shlibdeps reads the package names from a control file of a source tree.
    local scratch=$work/shlibdeps-$arch
    mkdir -p "$scratch/debian"
    printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" > "$scratch/debian/control"
    local depends size
    depends=$(cd "$scratch" && dpkg-shlibdeps -O -l"$tree/usr/lib" "${modules[@]/#/-e}" 2>/dev/null |
        sed -n 's/^shlibs:Depends=//p')
    # The installed size as dpkg-gencontrol counts it, whatever file system the tree is on: each
    # file's length in whole KiB, 1 KiB for each folder.
    size=$(find "$tree/usr" -printf '%y %s\n' | awk '{ kib += $1 == "d" ? 1 : int(($2 + 1023) / 1024) } END { print kib }')
    sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" -e "s/@SIZE@/$size/" \
        packaging/debian/control.in > "$tree/DEBIAN/control"
    (cd "$tree" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2 > DEBIAN/md5sums)
    chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
    find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    dpkg-deb --root-owner-group -Zxz --build "$tree" "$dist/${package}_${version}_$arch.deb" > /dev/null
    echo "-- lintian ${package}_${version}_$arch.deb"
    lintian --fail-on error,warning "$dist/${package}_${version}_$arch.deb"
}
make_deb amd64 "$vst3_linux" "$lv2_linux"
if [ -d "build-arm64/Quillmere_artefacts/Release/LV2/$product.lv2" ]; then
    make_deb arm64 "build-arm64/Quillmere_artefacts/Release/VST3/$product.vst3" \
        "build-arm64/Quillmere_artefacts/Release/LV2/$product.lv2"
fi

echo "== portable archives"
archive() {
    local name=$1
    shift
    local folder=$work/archive/$name
    mkdir -p "$folder"
    cp -R "$@" "$folder/"
    documents "$folder"
    settle "$folder"
}
tarball() {
    tar -C "$work/archive" --format=gnu --sort=name --owner=0 --group=0 --numeric-owner -cf - "$1" |
        gzip -9n > "$dist/$1.tar.gz"
}
archive "$package-$version-linux-x86_64" "$vst3_linux" "$lv2_linux"
tarball "$package-$version-linux-x86_64"
if [ -d "build-arm64/Quillmere_artefacts/Release/LV2/$product.lv2" ]; then
    archive "$package-$version-linux-aarch64" "build-arm64/Quillmere_artefacts/Release/VST3/$product.vst3" \
        "build-arm64/Quillmere_artefacts/Release/LV2/$product.lv2"
    tarball "$package-$version-linux-aarch64"
fi
archive "$package-$version-win64" "$vst3_windows"
(cd "$work/archive" && find "$package-$version-win64" | LC_ALL=C sort |
    zip -q -X -@ "$dist/$package-$version-win64.zip")
for archived in "$dist"/*.tar.gz "$dist"/*.zip; do
    case $archived in
        *.zip) unzip -Z1 "$archived" ;;
        *) tar -tzf "$archived" ;;
    esac > "$work/archive-list.txt"
    grep -Fxq "$(basename "$archived" | sed 's/\.\(tar\.gz\|zip\)$//')/$manual_name" "$work/archive-list.txt" ||
        { echo "package.sh: $archived lacks the manual" >&2; exit 1; }
done
(export LC_ALL=C && cd "$dist" && sha256sum -- * > SHA256SUMS)

echo "== proof: the installer under Wine, in a fresh prefix"
python3 tools/demo/make_demo_loop.py "$work/in.wav"
settings=(--bpm 110 --playing --set tremoloSync=1 --set tremoloNote=2 --set tremoloDepth=85 --set tremoloShape=35
    --set tremoloStereo=40 --set tremoloDrive=30 --set tremoloCrossover=700)
"$host_linux" render "$vst3_linux" "$work/in.wav" "$work/linux.wav" "${settings[@]}"

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i > /dev/null 2>&1
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}
drive_c=$WINEPREFIX/drive_c
before=$work/wine-before.txt after=$work/wine-after.txt
# Where an installer puts programs and plug-ins (Wine keeps its own files in windows/ and users/).
program_files() {
    find "$drive_c/Program Files" "$drive_c/Program Files (x86)" "$drive_c/ProgramData" | sort
}
wineserver -w
program_files > "$before"
wine "$(windows_path "$setup")" /S
wineserver -w
installed_module="$drive_c/Program Files/Common Files/VST3/$product.vst3/Contents/x86_64-win/$product.vst3"
[ -f "$installed_module" ] || { echo "package.sh: the installer put no module at $installed_module" >&2; exit 1; }
installed_manual="$drive_c/Program Files/Quillmere DSP/$product/$manual_name"
cmp "$manual" "$installed_manual" || { echo "package.sh: the installer put no manual beside the uninstaller" >&2; exit 1; }
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere DSP/$product manual.lnk"
[ -f "$shortcut" ] || { echo "package.sh: the installer made no Start-menu entry for the manual" >&2; exit 1; }
# A shortcut names its target in the system's code page, in UTF-16 or in both.
python3 -c 'import sys; data, name = open(sys.argv[1], "rb").read(), sys.argv[2]
sys.exit(name.encode() not in data and name.encode("utf-16-le") not in data)' "$shortcut" "$manual_name" ||
    { echo "package.sh: the Start-menu entry does not open the manual" >&2; exit 1; }
echo "installed: the plug-in, and the manual with its Start-menu entry"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
wine reg query "$uninstall_key" /reg:64 | tr -d '\r' | tee "$work/uninstall-key.txt"
grep -q "Publisher.*Quillmere DSP" "$work/uninstall-key.txt"
grep -q "DisplayVersion.*$version" "$work/uninstall-key.txt"
wine "$host_windows" render "C:\\Program Files\\Common Files\\VST3\\$product.vst3\\Contents\\x86_64-win\\$product.vst3" \
    "$(windows_path "$work/in.wav")" "$(windows_path "$work/windows-installed.wav")" "${settings[@]}" | tr -d '\r'
echo -n "rendered through the installed plug-in under Wine: "
python3 scripts/same_audio.py "$work/linux.wav" "$work/windows-installed.wav"

# The plug-in keeps its settings in %APPDATA%, which uninstalling must leave alone.
appdata_windows=$(wine cmd /c echo %APPDATA% | tr -d '\r')
appdata="$drive_c/$(tr '\\' / <<< "${appdata_windows#C:\\}")/Quillmere DSP"
mkdir -p "$appdata"
echo '<?xml version="1.0" encoding="UTF-8"?><PROPERTIES/>' > "$appdata/Settings.xml"
wine "C:\\Program Files\\Quillmere DSP\\$product\\Uninstall.exe" /S
wineserver -w
sleep 2 # the uninstaller removes itself from a copy that runs on after it returns
wineserver -w
program_files > "$after"
if ! diff "$before" "$after"; then
    echo "package.sh: the uninstaller left files behind or removed others (above)" >&2
    exit 1
fi
if wine reg query "$uninstall_key" /reg:64 > /dev/null 2>&1; then
    echo "package.sh: the uninstaller left its registry key" >&2
    exit 1
fi
[ -f "$appdata/Settings.xml" ] || { echo "package.sh: uninstalling removed the user's settings" >&2; exit 1; }
echo "uninstalled: no file of ours left but the user's %APPDATA%\\Quillmere DSP"

echo "== proof: the Debian package installed on this machine, then removed"
deb="$dist/${package}_${version}_amd64.deb"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "package.sh: $package is installed here already; remove it first" >&2
    exit 1
fi
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +\./, ""); print }' | grep -v '/$' > "$work/deb-files.txt"
dpkg -i "$deb"
trap 'dpkg -r "$package" > /dev/null 2>&1 || true' EXIT
"$host_linux" info "/usr/lib/vst3/$product.vst3" > "$work/info-installed.txt"
cmp "$manual" "/usr/share/doc/$package/manual.pdf"
echo "installed: the manual in /usr/share/doc/$package/"
"$host_linux" render "/usr/lib/vst3/$product.vst3" "$work/in.wav" "$work/deb-vst3.wav" "${settings[@]}"
"$host_linux" render "/usr/lib/lv2/$product.lv2" "$work/in.wav" "$work/deb-lv2.wav" "${settings[@]}"
echo -n "rendered through the installed VST3: "
python3 scripts/same_audio.py "$work/linux.wav" "$work/deb-vst3.wav"
echo -n "rendered through the installed LV2:  "
python3 scripts/same_audio.py "$work/linux.wav" "$work/deb-lv2.wav"
dpkg -r "$package"
trap - EXIT
while IFS= read -r file; do
    if [ -e "$file" ]; then
        echo "package.sh: dpkg -r left $file" >&2
        exit 1
    fi
done < "$work/deb-files.txt"
for folder in "/usr/lib/vst3/$product.vst3" "/usr/lib/lv2/$product.lv2" "/usr/share/doc/$package"; do
    [ ! -e "$folder" ] || { echo "package.sh: dpkg -r left $folder" >&2; exit 1; }
done
echo "removed: no file of the package left"

echo "== dist/ ($((SECONDS - start)) s)"
ls -l "$dist"
cat "$dist/SHA256SUMS"
