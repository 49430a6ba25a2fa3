#pragma once

// The playback and song-time commands of the document's command map. The handlers keep a
// reference to `playback`, which must outlive the map (the document owns both).

class CommandMap;
class TCPlayback;

// Play, Stop, Pause - Continue, fast forward and reverse, next and prior song and playlist,
// the volume steps (menu and keyboard keys), the repeat marks, the three numeric prompts,
// the three song-time refreshes and Clear Information. Cancel is the editing command's;
// it calls TCPlayback::Cancel for its playback part.
void InstallPlaybackCommands(CommandMap &map, TCPlayback &playback);
