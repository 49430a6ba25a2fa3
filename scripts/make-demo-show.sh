#!/usr/bin/env bash
# Writes the demo show into the folder given (default build/demo-show): short songs made
# with sox, lyric files beside some of them, and "Demo Show.gdk" naming them all.
# Songs already present are kept, so running it again is quick.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/demo-show}"
mkdir -p "$out/songs"
out="$(cd "$out" && pwd)"

# name|seconds|sox synth arguments
songs=(
  "Glasswater.wav|24|pluck C4 pluck E4 pluck G4"
  "Harbour Lights.wav|18|pluck A3 pluck C4 pluck E4"
  "Tallowmere Reel.wav|20|pluck D4 pluck F#4 pluck A4"
  "Slow Ember.wav|22|sine 220 sine 277 sine 330"
  "Northbound.wav|16|pluck G3 pluck B3 pluck D4"
  "Last Orders.wav|19|pluck F3 pluck A3 pluck C4"
  "Encore Waltz.wav|21|sine 262 sine 330 sine 392"
)

for entry in "${songs[@]}"; do
  IFS='|' read -r name seconds synth <<<"$entry"
  target="$out/songs/$name"
  [ -s "$target" ] && continue
  # A soft chord that swells and fades, with a tremolo so it is clearly music-like.
  sox -q -n -r 22050 -c 2 -b 16 "$target" synth "$seconds" $synth \
    tremolo 3 40 fade q 1 "$seconds" 2 gain -n -6
done

cat >"$out/songs/Glasswater.lrc" <<'EOF'
[ar:The Demo Band]
[ti:Glasswater]
[al:Songs for the Stage]
[by:Gigdeck]
[00:01.00]M: Morning on the glasswater
[00:05.00]F: Light upon the bay
[00:09.00]D: Sing it while the tide is high
[00:13.00]M: And carry it away
[00:17.00]D: Carry it away
EOF
cat >"$out/songs/Northbound.lrc" <<'EOF'
[ar:The Demo Band]
[ti:Northbound]
[00:00.50]Rails are humming northbound
[00:04.50]Every mile a song
[00:08.50]F: Hold the note and count it in
[00:12.50]M: We won't be long
EOF

# The show: one line per song, "group" "playlist" "path" time, UTF-16LE with CR LF.
show_line() { printf '"%s" "%s" "%s" %s\r\n' "$1" "$2" "$out/songs/$3" "$4"; }
{
  show_line "Friday Gig" "Set 1 - Openers" "Glasswater.wav" "00:24"
  show_line "Friday Gig" "Set 1 - Openers" "Harbour Lights.wav" "00:18"
  show_line "Friday Gig" "Set 1 - Openers" "Tallowmere Reel.wav" "00:20"
  show_line "Friday Gig" "Set 2 - Slow Ones" "Slow Ember.wav" "00:22"
  show_line "Friday Gig" "Set 2 - Slow Ones" "Northbound.wav" "00:16"
  show_line "Encores" "Encore Set" "Last Orders.wav" "00:19"
  show_line "Encores" "Encore Set" "Encore Waltz.wav" "00:21"
} | iconv -f UTF-8 -t UTF-16LE >"$out/Demo Show.gdk.tmp"
mv "$out/Demo Show.gdk.tmp" "$out/Demo Show.gdk"
echo "demo show: $out/Demo Show.gdk"
