#pragma once

namespace pulp {

/// Starts SDL's video subsystem; false when it cannot (SDL's error says why).
///
/// On X11, opening the input method first reads the locale's whole compose table: some five thousand lines,
/// about 15 ms of every start before the first frame. The game reads no typed text, so the table is an empty
/// file while the subsystem starts, and XCOMPOSEFILE is put back as it was right after (`ScopedEnv`), so that
/// programs the game opens later (a browser for a link) get the desktop's own. Call it while the process has
/// one thread: the environment is not safe to change while another thread may read it.
bool startVideoSubsystem();

}  // namespace pulp
