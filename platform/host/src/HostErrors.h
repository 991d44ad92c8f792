// Private: the error domain both hosts report their failures in, and its codes.
#pragma once

namespace ui::host {

inline constexpr const char* kHostErrorDomain = "UIHostErrorDomain";

// Rendering was asked for while no window is key (offscreen host).
inline constexpr int kNoKeyWindowCode = 1;
// SDL refused a step of setting up the window (window host); the description carries SDL's message.
inline constexpr int kSdlErrorCode = 2;

}  // namespace ui::host
