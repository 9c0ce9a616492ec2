#!/usr/bin/env bash
# Installs what building and testing the plug-in needs on Debian bookworm (run as root), and the
# packages named as arguments.
set -euo pipefail

packages=(
    juce-modules-source g++ cmake ninja-build pkgconf ccache python3 python3-numpy
    libgtest-dev libbenchmark-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev libcurl4-gnutls-dev ca-certificates
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libasound2-dev ladspa-sdk
    xvfb xauth xdotool lilv-utils liblilv-dev
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
