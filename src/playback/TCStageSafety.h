#pragma once

// What keeps a song from going wrong on stage: the fade of "Fade Out and Stop" (and of Stop
// with "FadeOnStop" on) and the guard against double starts. It listens to the playback's
// song starts: a play command within the guard time of the last start of the same song is
// dropped, with a notice, and every start ends a running fade first.
//
// Owns the fade controller and the guard; the playback and the host are not owned and must
// outlive it. It unsets itself as the playback's listener when destroyed. UI thread only.

#include "playback/PlaybackStartListener.h"
#include "playback/TCFadeController.h"
#include "playback/TCStartGuard.h"

#include <QString>
#include <functional>

class CommandMap;
class PlaybackHost;
class TCPlayback;

class TCStageSafety final : public PlaybackStartListener
{
public:
    using Notice = std::function<void(const QString &text)>;

    // `notice` shows a short text in the status bar; it may be empty. `clock` (monotonic
    // milliseconds) is for tests.
    TCStageSafety(TCPlayback &playback, PlaybackHost &host, Notice notice = {},
                  TCFadeController::Clock clock = {});
    ~TCStageSafety() override;

    TCFadeController &Fade() { return m_fade; }
    TCStartGuard &Guard() { return m_guard; }

    bool AllowPlayCommand() override;
    void SongStarting() override;

    // Commands: Fade Out and Stop; Stop, which fades when "FadeOnStop" is on and stops at
    // once during a fade; the "FadeOnStop" toggle and the fade time and guard time prompts.
    // Install after the playback commands: the Stop handler here replaces theirs.
    void InstallCommands(CommandMap &map);

    void FadeOutAndStop();
    void Stop();
    void PromptFadeTime();
    void PromptStartGuard();

private:
    bool PromptNumber(int line1Id, int line2Id, int &option);

    TCPlayback &m_playback;
    PlaybackHost &m_host;
    Notice m_notice;
    TCFadeController m_fade;
    TCStartGuard m_guard;
};
