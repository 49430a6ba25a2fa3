#pragma once

// Lays the playlist view out for the type it shows: the fixed columns (note, number, status,
// time) as wide as their widest cell, or as the width the user gave them if wider, the file
// name taking the rest; Song # and Status hidden when their options say so; the header band
// in the scheme's colours across the whole width. In live view with "Fit type to the window"
// it also picks the type size (the largest at which the current song, two before and three
// after fit) and keeps the current song the third row from the top.
//
// Attached to the view it lays out and owned by it (Qt parent); it follows the view's font,
// size and rows by itself. UI thread only.

#include "model/TCOptions.h"
#include "views/LiveLayout.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>

class TCGigdeckView;

class PlaylistLayouter : public QObject
{
    Q_OBJECT

public:
    explicit PlaylistLayouter(TCGigdeckView *view);

    // Everything again: type size, columns, header colours, scroll position. Cheap when
    // nothing changed; the view calls it when options change.
    void Apply();
    // The type size fit-to-window chooses for the view's present size and rows.
    int FittedPointSize() const;
    bool IsFitting() const;
    // Widths the fixed columns need at `font` for the rows shown now.
    LiveLayout::FixedColumns Columns() const;
    // Puts back the widths the user chose, so that what is saved is theirs, not a fitted one.
    void RestoreUserWidths();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LiveLayout::FixedColumns ReadColumns() const;
    void ApplyTypeSize();
    void FitColumns();
    void ApplyHeaderLook();
    void PaintHeader();
    void KeepCurrentInView();
    void ScheduleApply();

    TCGigdeckView *m_pView;
    // Widths the user dragged the fixed columns to (or that were loaded); fitting never
    // makes a column narrower than these outside fit-to-window.
    QList<int> m_UserWidths;
    bool m_bApplying = false;
    bool m_bFitted = false; // the type size shown is a fitted one
    // The fixed columns' distinct texts, read again only when texts change.
    mutable LiveLayout::FixedColumns m_Columns;
    mutable bool m_bColumnsKnown = false;
    QList<int> m_FittedWidths;
    QFont m_WidthsFont;
    QList<bool> m_WidthsShown;
    bool m_bWidthsKnown = false;
    mutable QSize m_FitSize;
    mutable QList<bool> m_FitShown;
    mutable int m_nFitPoints = 0;
    mutable bool m_bFitKnown = false;
    QPair<Colour, Colour> m_HeaderColours{1, 1}; // none shown yet
    bool m_bScheduled = false;
};
