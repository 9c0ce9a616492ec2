#!/usr/bin/env bash
# The host matrix: the built plug-in in the Linux hosts musicians use, driven headless as they would
# drive them, with what a musician relies on checked in each. Ardour (its Lua session tool on the
# Dummy audio backend, and its window under Xvfb on a dummy JACK server) for both formats, jalv on
# JACK for LV2, Audacity for LV2 (through its script pipe, under Xvfb), and the lilv tools. Not part
# of CI: it takes about five minutes.
#
#   bash scripts/hosts.sh     prints a table of host, format, check and result; fails on any miss
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-dependencies.sh ardour jalv jackd2 audacity python3-numpy python3-jack-client imagemagick sox bsdextrautils
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 Quillmere_LV2 QuillmereHost

product="Quillmere Zivozodi Zudarav"
lv2_uri="https://quillmere.example/plugins/zivozodi-zudarav"
vst3_uid="ABCDEF019182FAEB516C6D7251687472" # as Ardour's VST3 scanner names our class
synced_preset="Quarter Pulse"
synced_preset_uri="$lv2_uri:preset7"
artefacts="$root/build/Quillmere_artefacts/Release"
host_tool="$root/build/tools/host/QuillmereHost_artefacts/Release/quillmere-host"
session_script="$root/tests/hosts/ardour_session.lua"
python=/usr/bin/python3 # Debian's, which has numpy and the JACK client
out="$root/out/hosts"
rm -rf "$out"
mkdir -p "$out"

# A musician's home of its own: the bundles installed where hosts look, and Ardour's settings.
work=$(mktemp -d /tmp/quillmere-hosts.XXXXXX)
jackd_pid=""
cleanup() {
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.config/ardour7/export"
cp -r "$artefacts/VST3/$product.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/$product.lv2" "$HOME/.lv2/"
export LV2_PATH="$HOME/.lv2"
cp tests/hosts/bounce.preset "$HOME/.config/ardour7/export/"
touch "$HOME/.config/ardour7/.a7" # Ardour's first-run wizard has been seen
cat > "$HOME/.config/ardour7/instant.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<instant><no-memory-warning/></instant>
EOF
cat > "$HOME/.config/ardour7/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config><Option name="try-autostart-engine" value="1"/></Config>
  <Extra><AudioMIDISetup><EngineStates>
    <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1"><MIDIDevices/></State>
  </EngineStates></AudioMIDISetup></Extra>
</Ardour>
EOF

results="$out/matrix.txt"
failures=0
# One row of the table; a check whose command fails marks the row and the run as failed.
check() {
    local host=$1 format=$2 what=$3
    shift 3
    local said
    if said=$("$@" 2>&1); then
        printf '%s | %s | %s | %s\n' "$host" "$format" "$what" "$(echo "$said" | tail -1)" >> "$results"
    else
        printf '%s | %s | %s | FAILED: %s\n' "$host" "$format" "$what" "$(echo "$said" | tail -1)" >> "$results"
        failures=$((failures + 1))
    fi
}

# One run of Ardour's Lua session tool. Ardour 7.3 itself often crashes around an export, also with
# no plug-in on the session (in blocks of 32, 3 bounces of 10, 2 of them before their work was
# done): a run counts once the script says its work is done, a run that crashed before is made again
# (up to five times), and the table counts both kinds of crash.
ardour_lua() {
    local attempt
    for attempt in 1 2 3 4 5; do
        [ "$1" = record ] && rm -rf "${2#dir=}"
        echo "$1" >> "$work/ardour-runs"
        if timeout 300 ardour7-lua "$session_script" "$@" > "$work/ardour.log" 2>&1; then
            return 0
        fi
        if grep -qx DONE "$work/ardour.log"; then
            echo "$1" >> "$work/ardour-crashes-after"
            return 0
        fi
        grep -h FAIL "$work/ardour.log" && return 1
        echo "$1" >> "$work/ardour-crashes-before"
    done
    tail -3 "$work/ardour.log"
    return 1
}

same() { "$python" scripts/same_audio.py "$@"; }
uri_of() { if [ "$1" = VST3 ]; then echo "$vst3_uid"; else echo "$lv2_uri"; fi; }

# A session with the plug-in on it, at the rate and block size the caller's engine array holds,
# bounced twice in one process and once more after a reload in a new one: bounces-first.wav and
# bounces-2.wav from the first process, bounces-1.wav from the second.
bounced_and_reloaded() {
    local format=$1 label=$2 session=$3 bounces=$4
    check Ardour "$format" "$label: bounced twice" ardour_lua bounce dir="$session" name=take "${engine[@]}" out_dir="$out" out="${bounces##*/}" times=2
    check Ardour "$format" "$label: the two bounces" same "$bounces-1.wav" "$bounces-2.wav" --same-bits
    mv "$bounces-1.wav" "$bounces-first.wav"
    check Ardour "$format" "$label: reloaded in a new process" ardour_lua bounce dir="$session" name=take "${engine[@]}" out_dir="$out" out="${bounces##*/}"
    check Ardour "$format" "$label: the bounce after the reload" same "$bounces-first.wav" "$bounces-1.wav" --same-bits
}

# Ardour finds a VST3 through its scanner's cache, which counts only if it is newer than the bundle.
find "$HOME/.vst3" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$HOME/.vst3/$product.vst3"

# Ardour: one recorded take per setting, then for each format a session with the plug-in on a
# synced factory preset, bounced twice in one process and once more after a reload in another.
# Setting: name, sample rate, block size, tempo, a tempo change (bpm and bar) if any, and how far
# the LV2 bounce may be from the VST3's. Ardour sends LV2 a new position whenever its own
# prediction of the next block's beat rounds differently from the beat it then counts (in 1/1920
# of a beat): in blocks of 32 that happens often enough that the plug-in follows positions rounded
# to 1/1920 beat, while over VST3 it reads the exact one at every block.
settings=(
    "97 bpm|48000|1024|97||1e-6"
    "blocks of 32|48000|32|97||1e-3"
    "blocks of 4096|48000|4096|97||1e-6"
    "44.1 kHz|44100|1024|97||1e-6"
    "97 to 133 bpm at bar 3|48000|1024|97|133 3|1e-6"
)
for setting in "${settings[@]}"; do
    IFS='|' read -r label rate block bpm change tolerance <<< "$setting"
    base="$work/ardour-$rate-$block-$bpm${change// /-}"
    engine=(rate="$rate" block="$block")
    tempo=(bpm="$bpm")
    [ -n "$change" ] && tempo+=(bpm2="${change% *}" bar2="${change#* }")
    check Ardour - "$label: a take recorded" ardour_lua record dir="$base" name=take "${engine[@]}" seconds=6 "${tempo[@]}"
    for format in LV2 VST3; do
        session="$base-$format"
        cp -r "$base" "$session"
        check Ardour "$format" "$label: found, on \"$synced_preset\"" \
            ardour_lua plug dir="$session" name=take "${engine[@]}" format="$format" uri="$(uri_of "$format")" preset="$synced_preset"
        bounced_and_reloaded "$format" "$label" "$session" "$out/${label// /-}-$format"
    done
    check Ardour "LV2, VST3" "$label: LV2 against VST3 from 0.1 s, within $tolerance" \
        same "$out/${label// /-}-LV2-1.wav" "$out/${label// /-}-VST3-1.wav" --from 0.1 --within "$tolerance"
done

# The clean drive, which lives in the saved state and not in a parameter: the 97 bpm take under the
# synced preset at full drive, bounced with the clean drive off; then the same session with it
# switched on in the saved state (as the options menu and a save would), bounced twice and again
# after a reload in a new process. Each on bounce must differ from the off one, or the state did
# not reach the plug-in.
differs() { ! "$python" scripts/same_audio.py "$@" --same-bits > /dev/null 2>&1 && echo "they differ"; }
engine=(rate=48000 block=1024)
for format in LV2 VST3; do
    session="$work/clean-$format"
    cp -r "$work/ardour-48000-1024-97" "$session"
    bounces="$out/clean-drive-$format"
    check Ardour "$format" "clean drive: on \"$synced_preset\" at full drive" \
        ardour_lua plug dir="$session" name=take "${engine[@]}" format="$format" uri="$(uri_of "$format")" preset="$synced_preset" drive=1
    check Ardour "$format" "clean drive: bounced off" ardour_lua bounce dir="$session" name=take "${engine[@]}" out_dir="$out" out="${bounces##*/}-off"
    check Ardour "$format" "clean drive: switched on in the saved state" "$python" tests/hosts/clean_drive_state.py "$session"
    bounced_and_reloaded "$format" "clean drive on" "$session" "$bounces"
    check Ardour "$format" "clean drive: on against off" differs "$bounces-first.wav" "$bounces-off-1.wav"
done
check Ardour "LV2, VST3" "clean drive: LV2 against VST3 from 0.1 s, within 1e-6" \
    same "$out/clean-drive-LV2-1.wav" "$out/clean-drive-VST3-1.wav" --from 0.1 --within 1e-6

# On the beat: the 97 bpm bounce against the host tool's render of the same take from bar 1, both
# without the region's fades that Ardour adds at its ends.
sox -M "$work"/ardour-48000-1024-97/interchange/*/audiofiles/*%[LR].wav -e floating-point -b 32 "$work/take.wav"
"$host_tool" render "$artefacts/VST3/$product.vst3" "$work/take.wav" "$work/host-tool.wav" --bpm 97 \
    --position 0 --playing --block 1024 --preset "$synced_preset"
sox "$work/host-tool.wav" "$out/97-bpm-host-tool-inner.wav" trim 0.1 -0.1
sox "$out/97-bpm-LV2-1.wav" "$work/bounce-inner.wav" trim 0.1 -0.1
check Ardour LV2 "97 bpm: against quillmere-host's render from bar 1, within 1e-3" \
    same "$work/bounce-inner.wav" "$out/97-bpm-host-tool-inner.wav" --within 1e-3

# What a musician sees in Ardour over LV2: the factory presets and the parameters by name.
describe() {
    ardour_lua describe dir="$work/ardour-48000-1024-97-LV2" name=take rate=48000 block=1024 || return 1
    local expected
    expected=$("$host_tool" info "$artefacts/VST3/$product.vst3" \
        | sed -n 's/^program [0-9]*: \(.*\)$/preset \1/p; s/^parameter [0-9]*: \([^|]*\) |.*/parameter \1/p' \
        | grep -vx 'parameter Program' | sort)
    local seen
    seen=$(grep -E '^(preset|parameter) ' "$work/ardour.log" | sort)
    if [ "$seen" != "$expected" ]; then
        diff <(echo "$expected") <(echo "$seen") | tail -5
        return 1
    fi
    echo "$(grep -c '^preset' <<< "$seen") presets and $(grep -c '^parameter' <<< "$seen") parameters, named as the plug-in names them"
}
check Ardour LV2 "the preset list and the parameters" describe

# The editor in Ardour's own window, on a JACK server with a dummy sound card.
jackd -d dummy -r 48000 -p 1024 > "$work/jackd.log" 2>&1 &
jackd_pid=$!
sleep 2
for format in LV2 VST3; do
    cp -r "$work/ardour-48000-1024-97-$format" "$work/editor-$format"
    check Ardour "$format" "the editor opens (out/hosts/ardour-editor-$format.png)" \
        xvfb-run -a -s "-screen 0 1920x1080x24" bash tests/hosts/ardour_editor.sh "$work/editor-$format" take "$format" \
        "$out/ardour-editor-$format.png"
done

# jalv: the plug-in on a rolling JACK transport at 140 bpm, which jalv reports only when it changes.
check jalv LV2 "locked to a rolling transport at 140 bpm" \
    "$python" tests/hosts/jalv_lock.py "$lv2_uri" "$synced_preset_uri" "$synced_preset" "$host_tool" \
    "$artefacts/VST3/$product.vst3" 140 6 "$work"

# Audacity 3.2 (LV2 only): a first start, whose own check of new plug-ins must enable ours; the
# effect with its defaults on the take, against the host tool's render of the same file (Audacity
# instantiates the effect afresh for each apply, so the free-running oscillator starts at phase 0 as
# it does there); and the project saved and opened again. Audacity keeps no setting of an LV2 effect
# in a project, only the audio it made, which must come back bit for bit.
audacity_home="$work/audacity"
audacity_run() { xvfb-run -a -s "-screen 0 1920x1080x24" "$python" tests/hosts/audacity.py "$audacity_home" "$@"; }
check Audacity LV2 "a first start: its check of new plug-ins enables ours" audacity_run startup
check Audacity LV2 "applied with its defaults to the take, saved as a project" \
    audacity_run apply "$work/take.wav" "$out/audacity.wav" "$work/audacity.aup3"
"$host_tool" render "$artefacts/LV2/$product.lv2" "$work/take.wav" "$out/audacity-host-tool.wav"
check Audacity LV2 "against quillmere-host's render of the take, within 1e-6" \
    same "$out/audacity.wav" "$out/audacity-host-tool.wav" --within 1e-6
check Audacity LV2 "the project reopened in a new process" audacity_run reopen "$work/audacity.aup3" "$out/audacity-reopened.wav"
check Audacity LV2 "the reopened project against the first export" same "$out/audacity.wav" "$out/audacity-reopened.wav" --same-bits

# The lilv tools list the plug-in and its presets.
check lilv LV2 "lv2ls lists the plug-in" bash -c "lv2ls | grep -x '$lv2_uri'"
lilv_presets() {
    local names
    names=$(lv2info "$lv2_uri" | sed -n '/Presets:/,/Port 0/p' | sed -n 's/^\t  *\([^ ].*\)$/\1/p' | sort)
    [ "$(echo "$names" | wc -l)" -eq 11 ] || return 1
    echo "$(echo "$names" | paste -sd, | sed 's/,/, /g')"
}
check lilv LV2 "lv2info lists the eleven presets" lilv_presets

crashes() { cat "$work/ardour-crashes-$1" 2>/dev/null | wc -l; }
printf 'Ardour | - | crashed on its own after an export (Ardour 7.3, also with no plug-in) | %s runs of %s before their work was done (made again), %s after\n' \
    "$(crashes before)" "$(wc -l < "$work/ardour-runs")" "$(crashes after)" >> "$results"
echo
column -t -s '|' -o '|' "$results"
echo
if [ "$failures" -gt 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "every check passed; bounces and pictures in out/hosts/"
