#pragma once

// The commands of View > Live View: full screen (F11) and fit-to-window, which parts of the
// stage panel show, and the two columns that can be hidden. Each toggles its option, shows its
// check mark, and has the stage (and for full screen the window) follow at once; the options
// are stored with the others when the program closes. Installed on the frame's command map.
// UI thread only.

class CommandMap;
class LiveViewChrome;

// `chrome` dresses the frame for full screen; it must outlive the map.
void InstallLiveViewCommands(CommandMap &map, LiveViewChrome &chrome);
