#!/usr/bin/env bash
# Makes the demo show once: twelve short songs synthesised with sox (two groups of two
# playlists of three songs), timed lyric files beside five of them, and "Demo Show.gdk"
# naming them all. The show goes into the folder given, by default the program's data
# folder: ${XDG_DATA_HOME:-$HOME/.local/share}/Corvane/Gigdeck/Demo Show.
# Files already there are kept (a show the performer edited is never overwritten), so running
# it again is quick; delete the folder to make it afresh. Prints the show file's path last.
set -euo pipefail

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
out="${1:-$data_home/Corvane/Gigdeck/Demo Show}"
mkdir -p "$out/songs"
out="$(cd "$out" && pwd)"
show="$out/Demo Show.gdk"

command -v sox >/dev/null 2>&1 || { echo "make-demo-show: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

rate=44100 # pluck needs 44.1 kHz or more; the songs are written at half that
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

# The notes of a chord as semitones from A4: root and quality (maj, min, sus).
chord_notes() {
  local root=$1 quality=$2
  case "$quality" in
    min) echo "$root $((root + 3)) $((root + 7)) $((root + 12))" ;;
    sus) echo "$root $((root + 5)) $((root + 7)) $((root + 12))" ;;
    *) echo "$root $((root + 4)) $((root + 7)) $((root + 12))" ;;
  esac
}

# One song: eight bars over a four-chord progression (played twice) and a last chord left to
# ring. Layers: plucked arpeggio, plucked bass, a soft pad, kick, snare and hi-hat.
#   make_song target bpm "root:quality x4" "arpeggio pattern (8 steps, 0-3)" drums(0|1)
make_song() {
  local target=$1 bpm=$2 progression=$3 pattern=$4 drums=$5
  local eighth quarter bar
  eighth=$(calc "30 / $bpm")
  quarter=$(calc "60 / $bpm")
  bar=$(calc "240 / $bpm")
  local -a arp=() bass=() pad=() kick=() snare=() hat=()
  local -a rest=(sine 20 vol 0) chords tones

  local step
  read -r -a chords <<<"$progression $progression"
  for c in "${chords[@]}"; do
    local root=${c%%:*} quality=${c##*:}
    read -r -a tones <<<"$(chord_notes "$root" "$quality")"
    for step in $pattern; do
      arp+=(synth "$eighth" pluck "%${tones[$step]}" :)
    done
    for step in 0 0 2 0; do
      bass+=(synth "$quarter" pluck "%$((tones[step] - 24))" fade 0 "$quarter" "$(calc "$quarter * 0.4")" :)
    done
    pad+=(synth "$bar" triangle "%$((tones[0] - 12))" triangle "%$((tones[1] - 12))"
      triangle "%$((tones[2] - 12))" remix - fade h "$(calc "$bar * 0.3")" "$bar" "$(calc "$bar * 0.3")" :)
    for step in 0 1 2 3 4 5 6 7; do
      case $step in
        0 | 4) kick+=(synth 0.14 sine 110:45 fade 0 0.14 0.12 pad 0 "$(calc "$eighth - 0.14")" :) ;;
        *) kick+=(synth "$eighth" "${rest[@]}" :) ;;
      esac
      case $step in
        2 | 6) snare+=(synth 0.12 whitenoise gain -9 bandpass 1800 1.2q fade 0 0.12 0.11 pad 0 "$(calc "$eighth - 0.12")" :) ;;
        *) snare+=(synth "$eighth" "${rest[@]}" :) ;;
      esac
      hat+=(synth 0.035 whitenoise gain -12 highpass 7000 fade 0 0.035 0.03 pad 0 "$(calc "$eighth - 0.035")" :)
    done
  done

  # The ending: the first chord once more, held for a bar and a half.
  local first=${chords[0]}
  read -r -a tones <<<"$(chord_notes "${first%%:*}" "${first##*:}")"
  local ending
  ending=$(calc "$bar * 1.5")
  arp+=(synth "$ending" pluck "%${tones[0]}")
  bass+=(synth "$ending" pluck "%$((tones[0] - 24))")
  pad+=(synth "$ending" triangle "%$((tones[0] - 12))" triangle "%$((tones[1] - 12))"
    triangle "%$((tones[2] - 12))" remix - fade h 0 "$ending" "$ending")
  kick+=(synth 0.14 sine 110:45 fade 0 0.14 0.12)
  snare+=(synth 0.1 "${rest[@]}")
  hat+=(synth 0.1 "${rest[@]}")

  sox -V1 -r $rate -c 1 -n "$work/arp.wav" "${arp[@]}"
  sox -V1 -r $rate -c 1 -n "$work/bass.wav" "${bass[@]}"
  sox -V1 -r $rate -c 3 -n "$work/pad.wav" "${pad[@]}"
  local -a mix=(-v 0.34 "$work/arp.wav" -v 0.3 "$work/bass.wav" -v 0.12 "$work/pad.wav")
  if [ "$drums" = 1 ]; then
    sox -V1 -r $rate -c 1 -n "$work/kick.wav" "${kick[@]}"
    sox -V1 -r $rate -c 1 -n "$work/snare.wav" "${snare[@]}"
    sox -V1 -r $rate -c 1 -n "$work/hat.wav" "${hat[@]}"
    mix+=(-v 0.3 "$work/kick.wav" -v 0.2 "$work/snare.wav" -v 0.2 "$work/hat.wav")
  fi
  # Written beside the target and renamed, so an interrupted run leaves no cut song behind.
  local partial="${target%.wav}.partial.wav"
  sox -V1 -m "${mix[@]}" -r 22050 -b 16 "$partial" gain -3 reverb 35 50 60 gain -n -2
  mv "$partial" "$target"
}

# A song's length in whole seconds, as the show file keeps it ("mm:ss").
song_time() {
  local seconds
  seconds=$(soxi -D "$1" | awk '{ printf "%d", $1 }')
  printf '%02d:%02d' $((seconds / 60)) $((seconds % 60))
}

# Lyric lines land on the bars: "bar|text" pairs become "[mm:ss.xx]text".
write_lyrics() {
  local target=$1 bpm=$2
  shift 2
  local tags=() line
  while [ $# -gt 0 ] && [[ $1 == \[* ]]; do
    tags+=("$1")
    shift
  done
  {
    for line in "${tags[@]}"; do printf '%s\r\n' "$line"; done
    for line in "$@"; do
      awk -v bar="${line%%|*}" -v bpm="$bpm" -v text="${line#*|}" 'BEGIN {
        t = bar * 240 / bpm; m = int(t / 60); s = t - m * 60
        printf "[%02d:%05.2f]%s\r\n", m, s, text }'
    done
  } >"$target.tmp"
  mv "$target.tmp" "$target"
}

# group|playlist|file|bpm|progression|arpeggio|drums
songs=(
  "Friday Club Night|Set 1 - Warm Up|Glasswater.wav|104|-9:maj -4:maj -12:min -7:maj|0 1 2 3 2 1 0 1|1"
  "Friday Club Night|Set 1 - Warm Up|Harbour Lights.wav|96|-12:min -4:maj -7:maj -9:maj|0 2 1 3 0 2 1 2|0"
  "Friday Club Night|Set 1 - Warm Up|Tallowmere Reel.wav|120|-7:maj -2:maj -5:min -2:sus|0 1 2 1 3 2 1 2|1"
  "Friday Club Night|Set 2 - Late|Slow Ember.wav|92|-3:min -10:maj -5:maj -8:maj|0 2 3 2 1 2 3 2|0"
  "Friday Club Night|Set 2 - Late|Northbound.wav|112|-2:maj -7:maj -9:min -4:maj|0 1 2 3 0 1 2 3|1"
  "Friday Club Night|Set 2 - Late|Midnight Ferry.wav|100|-10:min -5:maj -3:maj -8:maj|0 3 2 1 0 3 2 1|1"
  "Saturday Festival|Main Stage|Copper Sky.wav|116|-5:maj -12:maj -7:min -10:maj|0 1 2 3 2 3 2 1|1"
  "Saturday Festival|Main Stage|Lantern Road.wav|98|-9:maj -5:maj -2:maj -5:sus|0 2 1 2 3 2 1 2|0"
  "Saturday Festival|Main Stage|Saltmarsh Blues.wav|108|-7:min -2:min -7:min -9:maj|0 1 2 1 0 1 2 3|1"
  "Saturday Festival|Encores|Last Orders.wav|110|-4:maj -11:maj -6:min -9:maj|0 1 2 3 2 1 2 3|1"
  "Saturday Festival|Encores|Encore Waltz.wav|94|-9:maj -2:maj -4:maj -9:maj|0 2 3 0 2 3 0 2|0"
  "Saturday Festival|Encores|Homeward.wav|102|-12:maj -7:maj -9:min -5:maj|0 1 2 3 3 2 1 0|1"
)

show_lines=()
for entry in "${songs[@]}"; do
  IFS='|' read -r group playlist file bpm progression pattern drums <<<"$entry"
  target="$out/songs/$file"
  if [ ! -s "$target" ]; then
    echo "make-demo-show: making $file" >&2
    make_song "$target" "$bpm" "$progression" "$pattern" "$drums"
  fi
  show_lines+=("$(printf '"%s" "%s" "%s" %s' "$group" "$playlist" "$target" "$(song_time "$target")")")
done

lyrics() {
  local name=$1
  shift
  [ -e "$out/songs/$name" ] || write_lyrics "$out/songs/$name" "$@"
}
lyrics Glasswater.lrc 104 "[ar:The Demo Band]" "[ti:Glasswater]" "[al:Songs for the Stage]" \
  "[au:Gigdeck]" "[by:Gigdeck]" \
  "1|M: Morning on the glasswater" "2|F: Light upon the bay" \
  "3|M: Sing it while the tide is high" "4|D: And carry it away" \
  "5|F: Evening on the glasswater" "6|M: Lanterns on the quay" \
  "7|D: Sing it while the tide is high" "8|D: Carry it to me"
lyrics "Harbour Lights.lrc" 96 "[ar:The Demo Band]" "[ti:Harbour Lights]" \
  "[al:Songs for the Stage]" \
  "0|F: Harbour lights are burning low" "2|F: Ships that never came" \
  "4|M: Count the boats and let them go" "6|D: Call them all by name"
lyrics "Northbound.lrc" 112 "[ar:The Demo Band]" "[ti:Northbound]" "[re:Gigdeck]" \
  "1|Rails are humming northbound" "2|Every mile a song" \
  "3|M: Hold the note and count it in" "4|F: We won't be long" \
  "5|D: Northbound, northbound" "7|D: Home before the dawn"
lyrics "Copper Sky.lrc" 116 "[ar:The Demo Band]" "[ti:Copper Sky]" "[al:Festival Sets]" \
  "[offset:250]" \
  "1|D: Under a copper sky" "3|M: Every voice in the field" \
  "5|F: Raise it up, raise it high" "7|D: Under a copper sky"
lyrics "Homeward.lrc" 102 "[ar:The Demo Band]" "[ti:Homeward]" "[al:Festival Sets]" \
  "[by:Gigdeck]" \
  "1|M: Put the guitars away" "2|F: Fold the lights and go" \
  "3|D: One more for the road" "5|D: Homeward, slow" "7|Goodnight"

# The show: one line per song, "group" "playlist" "path" time, UTF-16LE with CR LF.
if [ ! -e "$show" ]; then
  printf '%s\r\n' "${show_lines[@]}" | iconv -f UTF-8 -t UTF-16LE >"$show.tmp"
  mv "$show.tmp" "$show"
fi
echo "$show"
