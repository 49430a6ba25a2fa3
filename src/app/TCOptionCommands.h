#pragma once

// The commands of the Options menu and toolbar that change g_Options while the program runs:
// one toggle per on/off option with its check mark, the four value prompts (media file types,
// playlist font size, lyrics font size, number of lyric lines) and the reset on next start.
// The document installs them into its command map; live view mode (the frame) and the three
// playback prompts (the playback commands) are not here.
//
// The handlers reach the playlist view through g_pView and the information pane through its
// statics; either may be missing, and then only the option changes. Changed options are
// stored when the program closes. UI thread only.

class CommandMap;

// Registers every handler and update handler on `map`; a later registration for one of these
// ids replaces the one made here.
void InstallOptionCommands(CommandMap &map);

// The bodies of the four prompts and of White On Black, for callers outside a command map.
void ToggleWhiteOnBlack();
void PromptMediaFileTypes();
void PromptPlayListFontSize();
void PromptLyricsFontSize();
void PromptNumberLyricLines();
