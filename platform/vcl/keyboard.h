#pragma once
#include <functional>

namespace vcl {

// Virtual-key codes the programs ask about.
enum : int { VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12 };

// Whether the key is held down at this moment (the asynchronous key state). Shift, Control and
// Alt are known; other keys read as up.
bool AsyncKeyDown(int virtualKey);

// Replaces the source of AsyncKeyDown; an empty function puts the default back, which asks the
// window system (every key up while no GUI application runs).
void SetAsyncKeyStateSource(std::function<bool(int virtualKey)> source);

}  // namespace vcl
