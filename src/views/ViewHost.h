#pragma once

// What the playlist view and the manager tree need from the document above them. The
// document implements it and registers itself in g_pViewHost while it exists; with none the
// views do without.

#include <QString>

class ViewHost
{
public:
    virtual void PrepareCurrentSong() = 0;
    virtual void UpdateTitle() = 0;
    virtual void OnPlaybackTick() = 0;
    virtual void PlayCurrentSong() = 0;
    virtual void SetPendingName(const QString &name) = 0;
    // A paste or drop waits for its target.
    virtual bool IsDropPending() const = 0;

protected:
    ~ViewHost() = default;
};

// The document as the views see it; null before it is made. Not owned.
extern ViewHost *g_pViewHost;
