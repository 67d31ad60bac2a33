#include "frontend/Window.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"

namespace pulp {
namespace {
// A GL driver that rasterises on the CPU draws our frames slower than SDL's software renderer does.
bool isCpuRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // GL and GLES both start so
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  constexpr std::array<const char*, 4> kCpu{"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"};
  for (const char* cpu : kCpu) {
    if (std::strstr(text, cpu)) {
      Log::line(std::string("GL draws on the CPU here (") + text + "): using the software renderer");
      return true;
    }
  }
  return false;
}

// Linux shows each GPU as a node under /dev/dri; with none, trying GL would only find a CPU rasteriser, at
// the price of a GL context (about 90 ms and 80 MB).
bool mayHaveGpu() {
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec);
}

std::string nameOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
}
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options) {
  // Without a GPU, SDL's default path copies every software frame through a GL texture (3.5-5 ms and 90 MB);
  // the window's own framebuffer is far cheaper. An explicit environment setting still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<Window> w(new Window());
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    Log::error(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  if (!options.forceSoftware && mayHaveGpu()) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    if (w->renderer_ && isCpuRasteriser(w->renderer_)) {
      SDL_DestroyRenderer(w->renderer_);
      w->renderer_ = nullptr;
    }
  }
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    Log::error(std::string("no renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  w->rendererName_ = nameOf(w->renderer_);
  return w;
}

std::unique_ptr<Window> Window::offscreen(int width, int height) {
  std::unique_ptr<Window> w(new Window());
  w->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!w->surface_) {
    Log::error(std::string("no offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  w->renderer_ = SDL_CreateSoftwareRenderer(w->surface_);
  if (!w->renderer_) {
    Log::error(std::string("no offscreen renderer: ") + SDL_GetError());
    return nullptr;
  }
  w->rendererName_ = nameOf(w->renderer_);
  return w;
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::present() {
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);  // the surface holds the finished frame
  }
}

SDL_Surface* Window::capture() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return nullptr;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    Log::error(std::string("frame read-back failed: ") + SDL_GetError());
    SDL_FreeSurface(shot);
    return nullptr;
  }
  return shot;
}

void Window::size(int& width, int& height) const {
  if (window_) {
    SDL_GetWindowSize(window_, &width, &height);
  } else {
    width = surface_->w;
    height = surface_->h;
  }
}

}  // namespace pulp
