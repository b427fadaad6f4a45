#pragma once

/// @file
/// Hot reload: assets whose files change on disk are loaded again while the
/// game runs.

namespace KIVO::HOTRELOAD {

/// The environment variable that switches hot reload on for a whole run
/// ("1"; "0" or unset leaves it off), read once, at the first load.
constexpr const char* ENVIRONMENT = "KIVO_HOT_RELOAD";

/// Switches hot reload on or off (off by default). While it is on, every
/// picture, sound, music, font and pixel shader loaded from a folder (not an
/// archive) is watched, and loaded again in place when its file is written
/// or renamed over: sprites, voices and text keep the objects they hold.
/// What was loaded while it was off is not watched. Off, nothing is watched
/// and poll() makes no system call. False, with one log line, when the
/// system cannot watch files (hot reload then stays off).
bool enable(bool on);
/// True while hot reload is on.
bool enabled();
/// Loads again what changed on disk since the last call; the number of
/// files loaded again. A file that does not decode (broken, or still being
/// written) keeps the old asset and writes one log line naming it. The frame
/// loop calls it at the start of every frame, on the main thread; a game
/// with a loop of its own calls it there. Off, it returns 0 at once.
int poll();

} // namespace KIVO::HOTRELOAD
