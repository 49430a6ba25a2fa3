#!/usr/bin/env bash
# Regenerates the small media files the player tests play: tests/fixtures/tone.mp3,
# tone.wma and tone.mid, each 1.5 s long and a few KB. The files are committed, so this
# runs only by hand when they must change. Needs ffmpeg (with libmp3lame) and python3.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures"
mkdir -p "$out"

# A quiet 440 Hz tone: mono and a low bit rate keep the files small.
tone=(-hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=1.5"
      -af "volume=0.3" -ac 1 -map_metadata -1)
ffmpeg "${tone[@]}" -c:a libmp3lame -b:a 32k -write_xing 1 "$out/tone.mp3"
ffmpeg "${tone[@]}" -c:a wmav2 -b:a 32k "$out/tone.wma"

# A standard MIDI file (format 0) written byte by byte: piano, three notes of 0.5 s each.
python3 - "$out/tone.mid" <<'EOF'
import struct
import sys

def vlq(value):
    """MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))

division = 480                  # ticks per quarter note
half_second = division          # at 120 bpm a quarter note lasts 0.5 s
events = bytearray()
events += vlq(0) + bytes([0xFF, 0x51, 0x03]) + (500000).to_bytes(3, "big")   # tempo 120 bpm
events += vlq(0) + bytes([0xC0, 0x00])                                        # program: piano
for note in (60, 64, 67):
    events += vlq(0) + bytes([0x90, note, 0x50])                              # note on
    events += vlq(half_second) + bytes([0x80, note, 0x00])                    # note off
events += vlq(0) + bytes([0xFF, 0x2F, 0x00])                                  # end of track

with open(sys.argv[1], "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, division))
    f.write(b"MTrk" + struct.pack(">I", len(events)) + events)
EOF

ls -l "$out"/tone.*
