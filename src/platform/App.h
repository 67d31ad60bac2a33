#pragma once
#include <string>
#include <string_view>

namespace pulp {

enum class Orientation { Portrait, Landscape };

/// The application: its window or screen, frame rate, sleep, back key and leaving.
namespace App {
/// Asks the application to end after this frame.
void quit();
bool quitRequested();
/// Frames per second the front-end aims for when it runs in real time.
void setTargetFrameRate(int fps);
int targetFrameRate();
/// Keeps the display on while the game runs.
void setNeverSleep(bool neverSleep);
bool neverSleep();
/// Screen size in pixels and its orientation.
int screenWidth();
int screenHeight();
Orientation orientation();
/// Aspect ratio (width / height) of the main camera.
void setCameraAspect(float aspect);
float cameraAspect();
/// The main camera's audio listener; off silences everything.
void setAudioListenerEnabled(bool enabled);
bool audioListenerEnabled();
/// Whether the back key (Escape, Android's back button) went down in this frame.
bool backKeyDown();
/// Opens an address through the platform's URL handler (store links, the privacy page).
void openUrl(std::string_view url);
}  // namespace App

}  // namespace pulp
