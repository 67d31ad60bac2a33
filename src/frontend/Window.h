#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace pulp {

/// How the game's window opens.
struct WindowOptions {
  int width = 540;  ///< window size in screen coordinates
  int height = 960;
  std::string title = "Pulp Parade";
  /// Leave the GPU out and draw with the software renderer.
  bool forceSoftware = false;
};

/// Where frames go: an SDL window with its renderer (hardware when there is a real GPU, software otherwise),
/// or, headless, a software renderer drawing into a surface in memory, which needs no video driver.
class Window {
 public:
  /// Opens a resizable, high-DPI-aware window and its renderer; null, with one log line, when none opens.
  /// SDL's video subsystem must be running.
  static std::unique_ptr<Window> open(const WindowOptions& options);
  /// A software renderer drawing into a width x height surface in memory.
  static std::unique_ptr<Window> offscreen(int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  /// The SDL window; null offscreen.
  SDL_Window* sdlWindow() const { return window_; }
  /// The name SDL gives the renderer ("software", "opengl"...).
  const std::string& rendererName() const { return rendererName_; }
  bool software() const { return rendererName_ == "software"; }
  /// Shows the frame drawn since the last present (nothing to do offscreen).
  void present();
  /// A copy of the frame drawn so far (call before present), ARGB8888, output pixels; the caller frees it.
  /// Null on failure.
  SDL_Surface* capture() const;
  /// Size in window coordinates, which mouse events use (offscreen: the surface's size).
  void size(int& width, int& height) const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererName_;
};

}  // namespace pulp
