/*
 * Binds command ids to TCPlayback methods, one small handler per id, so the command map can run
 * playback without knowing the class.
 */
#include "playback/PlaybackCommands.h"

#include "commands/CommandTarget.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"

void InstallPlaybackCommands(CommandMap &map, TCPlayback &playback)
{
    // Handlers copy this pointer, so they do not depend on the function's locals, which are gone
    // once it returns.
    TCPlayback *p = &playback;
    // The user's entry, not PlaySong(): it asks the start listener first and resets the count of
    // unplayable files in a row.
    map.On(Cmd::Play, [p] { p->PlayCurrentSong(); });
    map.On(Cmd::Stop, [p] { p->Stop(); });
    map.On(Cmd::PauseContinue, [p] { p->PauseContinue(); });
    map.On(Cmd::FastForward, [p] { p->FastForward(); });
    map.On(Cmd::FastReverse, [p] { p->FastReverse(); });
    map.On(Cmd::NextSong, [p] { p->NextSong(); });
    map.On(Cmd::PriorSong, [p] { p->PriorSong(); });
    map.On(Cmd::PriorPlaylist, [p] { p->PriorPlaylist(); });
    map.On(Cmd::NextPlaylist, [p] { p->NextPlaylist(); });
    for (int id : {Cmd::VolumeUp, Cmd::VolumeUpKey})
        map.On(id, [p] { p->VolumeUp(); });
    for (int id : {Cmd::VolumeDown, Cmd::VolumeDownKey})
        map.On(id, [p] { p->VolumeDown(); });
    map.On(Cmd::SetRepeatStart, [p] { p->SetRepeatStart(); });
    map.On(Cmd::SetRepeatEnd, [p] { p->SetRepeatStop(); });
    map.On(Cmd::ClearRepeatMarks, [p] { p->ClearRepeatMarks(); });
    map.On(Cmd::SongLatency, [p] { p->PromptSongLatency(); });
    map.On(Cmd::FFFRTimeStep, [p] { p->PromptFFFRTimeStep(); });
    map.On(Cmd::VolumeStep, [p] { p->PromptVolumeStep(); });
    map.On(Cmd::RefreshSongTime, [p] { p->RefreshCurrentSongTime(); });
    // False measures the current playlist, true the whole show; RefreshSongTime above only reads
    // the length of the loaded file.
    map.On(Cmd::RefreshPlaylistTimes, [p] { p->StartMeasuringSongTimes(false); });
    map.On(Cmd::RefreshAllTimes, [p] { p->StartMeasuringSongTimes(true); });
    map.On(Cmd::ClearInformation, [p] { p->ClearInformation(); });
}
