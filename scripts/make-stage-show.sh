#!/usr/bin/env bash
# Makes a show for looking at live view as a stage would: one long playlist with long file
# names, a song of four minutes with timed lyrics in three voices, and one missing file.
# Usage: scripts/make-stage-show.sh FOLDER   (prints the show file's path)
set -euo pipefail
out="${1:?usage: make-stage-show.sh FOLDER}"
mkdir -p "$out/songs"
out="$(cd "$out" && pwd)"
show="$out/Stage Show.gdk"
command -v sox >/dev/null 2>&1 || { echo "make-stage-show: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

tone="$out/songs/.tone.wav"
[ -s "$tone" ] || sox -V1 -n -r 16000 -c 1 "$tone" synth 240 pluck 220 synth 240 sine amod 0.5 vol 0.3

group="Saturday Festival"
# file|time ("missing" files are named in the show but never written)
main=(
  "01 Copper Sky (Festival Intro Version).wav|03:45"
  "02 Lantern Road - Extended Live Arrangement with Brass Section.wav|04:12"
  "03 Saltmarsh Blues.wav|05:01"
  "04 Harbour Lights (Acoustic, capo 2, drop D tuning in the second verse).wav|04:00"
  "05 Northbound.wav|03:33"
  "06 The File That Was Never Copied To This Laptop.wav|03:10|missing"
  "07 Midnight Ferry (Slow Version in B flat minor with the long outro).wav|06:24"
  "08 Tallowmere Reel.wav|02:58"
  "09 Slow Ember.wav|04:40"
  "10 Glasswater (Duet).wav|03:52"
  "11 Encore Waltz.wav|03:05"
  "12 Last Orders - Everybody Sings the Chorus Twice Before the Break.wav|04:27"
  "13 Homeward.wav|05:15"
  "14 Copper Sky (Reprise).wav|02:20"
  "15 Goodnight and Thank You.wav|01:45"
  "16 Walk-Off Music (House PA).wav|03:00"
)
encores=(
  "Encore 1 - Saltmarsh Blues (Band Intros).wav|06:02"
  "Encore 2 - Homeward (Everyone On Stage).wav|04:48"
)

lines=()
add() {
  local playlist=$1 entry=$2 file time missing
  IFS='|' read -r file time missing <<<"$entry"
  [ -n "$missing" ] || [ -e "$out/songs/$file" ] || ln "$tone" "$out/songs/$file" 2>/dev/null || cp "$tone" "$out/songs/$file"
  lines+=("$(printf '"%s" "%s" "%s" %s' "$group" "$playlist" "$out/songs/$file" "$time")")
}
for e in "${main[@]}"; do add "Main Stage" "$e"; done
for e in "${encores[@]}"; do add "Encores" "$e"; done

lrc="$out/songs/04 Harbour Lights (Acoustic, capo 2, drop D tuning in the second verse).lrc"
if [ ! -e "$lrc" ]; then
  {
    printf '%s\r\n' "[ar:The Demo Band]" "[ti:Harbour Lights]"
    verses=("F: Harbour lights are burning low" "F: Ships that never came"
      "M: Count the boats and let them go" "M: Call them all by name"
      "D: Harbour lights, harbour lights" "D: Bring the sailors home"
      "M: Morning finds an empty quay" "F: And a song to call our own")
    t=0
    for round in 1 2 3 4 5 6; do
      for v in "${verses[@]}"; do
        printf '[%02d:%02d.00]%s\r\n' $((t / 60)) $((t % 60)) "$v"
        t=$((t + 5))
      done
    done
  } >"$lrc"
fi

if [ ! -e "$show" ]; then
  printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t UTF-16LE >"$show.tmp"
  mv "$show.tmp" "$show"
fi
echo "$show"
