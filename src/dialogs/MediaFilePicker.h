#pragma once

// The media file picker that the create set lists and song properties dialogs share: the file
// filter built from the valid media types, its conversion to the form QFileDialog takes, and
// the quoted list a multi-selection becomes. UI thread only.

#include <QString>
#include <QStringList>

class QWidget;

// "Media Files (*.mid, *.mp3) | *.mid; *.mp3||" from the option "ValidMediaFileExtensions",
// which is lower-cased in place first. With no type listed, the program's default filter.
QString BuildMediaFileFilter();

// A filter of "description | patterns" pairs ended by "||" as QFileDialog takes it:
// "Media Files (*.mid *.mp3)", pairs joined by ";;".
QString QtFileDialogFilter(const QString &filter);

// The picked files as a quoted list: every path in double quotes followed by a blank.
QString QuotedListFromFileDialog(const QStringList &selectedFiles);

// Opens the file picker over `parent` with the media filter, the default extension from
// "LastMediaFileExtSpec" and the initial name from "LastMediaFileName"; `several` allows a
// multiple selection. False when cancelled; otherwise the full paths picked, in order.
bool PickMediaFiles(QWidget *parent, bool several, QStringList &picked);
