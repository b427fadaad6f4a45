#pragma once

namespace KIVO {

// Fills buttons[0 .. count) (count at most PAD::BUTTON_LAST + 1), one byte
// per PAD::BUTTON_... (1 down, 0 up), from the browser's pad `index` in the
// standard layout. False when there is no such pad, or the browser does not
// map it to the standard layout (its buttons then have no names, as a pad
// without a mapping on the desktop).
bool readBrowserPadButtons(int index, unsigned char* buttons, int count);

} // namespace KIVO
