#pragma once

/// @file
/// The window: opening it, its title and mode, resizing and scaling, showing
/// each frame, the input attached to it and screenshots of it.

#include <memory>

namespace KIVO {

class Input;

/// The window a game is shown in. It owns the window's life (init, exit),
/// how it takes the screen (mode, title, resizing, how the game area fills
/// it), presenting the frame (swapBuffers, which also delivers input), the
/// input object attached to it, screenshots of what it shows and how much
/// it reports while it opens. A Renderer is a Window; a function that only
/// manages the window can take a `Window&`.
class Window {
public:
  /// The graphics library a renderer draws with; GLEW for the OpenGL renderer.
  enum RenderLib {
    INVALID = -1,
    PDCURSES = 0,
    PDCURSES_W32 = 1,
    GLEW = 2,
  };

  /// How the window takes the screen.
  enum WindowMode {
    FULLSCREEN = 0, ///< the whole monitor, in its own video mode
    WINDOWED = 1,   ///< a window of the game's size (the default)
    BORDERLESS = 2, ///< a window without decorations covering the monitor
  };

  /// How the game area fills a window whose size differs from the game's. Its
  /// type is fixed so that a value from outside can be checked and refused.
  enum ScaleMode : int {
    LETTERBOX = 0, ///< as large as fits with its aspect ratio kept; black bars around
    STRETCH = 1,   ///< the whole window, aspect ratio not kept
  };

  /// A window drawn with `library`; nothing opens until init.
  explicit Window(RenderLib library) : lib(library) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  /// Closes the window.
  virtual ~Window() = default;

  /// Opens the window for a game area of width x height pixels; false when it cannot.
  virtual bool init(int width, int height, WindowMode mode) = 0;
  /// True once the window has been asked to close.
  virtual bool exit() = 0;
  /// Switches the open window to `mode`.
  virtual void setWindowedMode(WindowMode mode) = 0;
  /// The open window's title (the string is copied); nothing before init.
  virtual void setWindowTitle(const char* title) = 0;
  /// Presents the frame and polls window events (input callbacks fire here).
  virtual void swapBuffers() = 0;
  /// A new input object attached to this window, or empty.
  virtual std::unique_ptr<Input> inputPtr() = 0;

  /// The library this window draws with.
  RenderLib getRenderLibrary() const { return lib; }
  /// The window mode now.
  WindowMode getWindowMode() const { return window_mode; }

  ///@{
  /// Lets the user resize the window; off by default, so the window keeps the
  /// game's size. Works before init and after (the window changes at once).
  /// Whatever the setting, a window that changes size (full screen, the window
  /// manager) shows the whole game area and the cursor maps to game coordinates.
  virtual void resizable(bool on) { window_resizable = on; }
  bool resizable() const { return window_resizable; }
  ///@}
  ///@{
  /// STRETCH (the default: the game area covers the whole window, as it always
  /// has) or LETTERBOX; any other value is refused with a log line.
  virtual void scaleMode(ScaleMode mode);
  ScaleMode scaleMode() const { return scale_mode; }
  ///@}

  ///@{
  /// false before init quiets the start-up report: the uniform tables of the
  /// shader programs built and the size of each font atlas. Errors are always
  /// written. Default true.
  void verboseStartup(bool on) { verbose_startup = on; }
  bool verboseStartup() const { return verbose_startup; }
  ///@}

  ///@{
  /// Asked before init: open no window and need no display. The frames are
  /// drawn into an off-screen buffer of the window's size, the same pixels a
  /// window shows, screenshots included; there is no input device (a replay
  /// gives the input) and swapBuffers waits for nothing. KIVO_HEADLESS=1 in
  /// the environment asks it too. Where it cannot be done (no EGL, or no
  /// surfaceless platform), init fails with one line. After init, true when
  /// the window is headless.
  void headless(bool on) { window_headless = on; }
  bool headless() const { return window_headless; }
  ///@}
  /// Saves the frame drawn so far as a PNG in the file system's write
  /// directory, named by date and time ("screenshot-2026-12-15-21-03-07.png",
  /// "-2"... for more in the same second): call it at the end of `render`,
  /// after the last draw of the frame. False, with one log line, when there
  /// is no window or no write directory, or the file cannot be written.
  virtual bool saveScreenshot();

protected:
  WindowMode window_mode = WINDOWED; ///< as the window is now
  bool window_resizable = false;     ///< what resizable() reports
  ScaleMode scale_mode = STRETCH;    ///< what scaleMode() reports
  RenderLib lib = INVALID;           ///< what getRenderLibrary() reports
  bool verbose_startup = true;       ///< what verboseStartup() reports
  bool window_headless = false;      ///< what headless() reports
};

} // namespace KIVO
