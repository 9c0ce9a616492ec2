#!/usr/bin/env bash
# Opens Ardour's window on a session whose plug-in editor it remembers as open, as after a musician
# double-clicked the plug-in in the mixer, and saves a picture of that editor (for scripts/hosts.sh).
#   ardour_editor.sh SESSION_DIR NAME FORMAT OUT.png
# Needs an X server ($DISPLAY) and a JACK server that Ardour's settings name as its engine.
set -euo pipefail
dir=$1 name=$2 format=$3 out=$4
session="$dir/$name.ardour"

# Remembered open: the editor window of the track's first plug-in. The engine the session was
# recorded with is forgotten, so that Ardour does not stop to ask about the change to JACK.
route=$(grep -o '<Route [^>]*name="Guitar"[^>]*>' "$session" | grep -o ' id="[0-9]*"' | head -1 | tr -dc 0-9)
processor=$(grep -o '<Processor id="[0-9]*" name="Quillmere Zivozodi Zudarav"' "$session" | tr -dc 0-9)
sed -i -e '/<EngineHints /d' \
    -e "s#</Session>#<Extra><UI><Window name=\"P-$route-$processor\" visible=\"1\" custom-ui=\"yes\" x-off=\"0\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\"/></UI></Extra></Session>#" \
    "$session"

ardour "$session" > "$(dirname "$out")/ardour-$format.log" 2>&1 &
ardour_pid=$!
trap 'kill $ardour_pid 2>/dev/null || true; wait $ardour_pid 2>/dev/null || true' EXIT

title="Guitar: Quillmere Zivozodi Zudarav (by Quillmere DSP) [$format]"
for _ in $(seq 120); do
    window=$(xdotool search --name "^$(printf '%s' "$title" | sed 's/[][().]/\\&/g')\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "Ardour opened no window \"$title\"" >&2
    exit 1
fi
sleep 3 # the editor's first paint
import -window "$window" "$out"
identify -format '%w x %h\n' "$out"
