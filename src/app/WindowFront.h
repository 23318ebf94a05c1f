#pragma once

// Bringing a window to the user: a command that asks for a window (Window >
// Inspector, Edit > Preferences, Help, Bring All to Front) must reach it even
// when it sits minimised, which show, raise and activate alone never undo.
// A desktop without a task bar offers no other way back.

class QWidget;

namespace WindowFront {

// Shows the window, out of its minimised state when it was in one (a
// maximised or full-screen window stays so), raises and activates it.
void bring(QWidget& window);

// Brings back every window of the application the user has on show,
// minimised ones included, leaving the active one in front.
void bringAll();

} // namespace WindowFront
