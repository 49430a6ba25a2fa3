#pragma once

class TCOptions;

// Saves `show` beside the inputs, reads the saved file back into a fresh show and fails the
// run unless both hold the same songs, in the same playlists and groups, with the same times
// and statuses. Lyrics are not compared: songs read from playlist files have none until the
// show is read from a document file, and the lyric targets cover the lyric files. Empty groups and
// playlists are not saved, so they are not compared; nor is a show whose names hold a double quote,
// which the layout cannot carry and which the writer reports.
void CheckShowRoundTrip(TCOptions &show);
