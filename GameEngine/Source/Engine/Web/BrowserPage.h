#pragma once

#include <functional>

namespace KIVO {

// The page around the game's canvas: the canvas fills the browser's window
// and follows it when it changes size.

// The browser window's inner size in CSS pixels.
void pageSize(int& width, int& height);
// Sizes the canvas to the page now and whenever the page changes size, then
// calls `resized` with the new size in pixels. One canvas per page: a second
// call replaces the first one's handler.
void fillPage(std::function<void(int, int)> resized);
// Stops following the page (the window is going).
void stopFillingPage();

} // namespace KIVO
