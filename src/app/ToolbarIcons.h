#pragma once

// Button images for the commands the icon theme has nothing fitting for, drawn in code so they
// scale with the bar, and the look of a toggle's on state: the button's image with a tick on a
// green disc in its corner (beside the checked button frame), so that an option switched on
// can be told from across the room. UI thread only.

#include <QIcon>

class QAction;

namespace ToolbarIcons {

// The drawn image for a command; a plain glyph for a command without a drawing of its own.
QIcon Drawn(int commandId);
// `icon` with a tick added to its on state.
QIcon WithOnTick(const QIcon &icon);
// Gives a toolbar action its image (the theme's, else a drawn one) and, for a toggle, the
// ticked on state; toggles show a check mark instead of their image in menus.
void Dress(QAction *action, int commandId);
// Style for a toolbar whose checked buttons must stand out.
QString CheckedButtonStyle();

} // namespace ToolbarIcons
