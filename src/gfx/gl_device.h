// The OpenGL 3.3 core implementation of Device.
#pragma once

#include <memory>
#include <string>

#include "gfx/device.h"
#include "gfx/gl_context.h"

namespace mirevale::gfx {

// Null with *error set when the context cannot be made current or lacks GL 3.3. The back
// buffer is A8R8G8B8 or, as a player's window, X8R8G8B8 (no alpha channel: drawing into it
// needs no read-modify-write to keep alpha). `log`: where the device and everything on it
// report (it must outlive the device); null: a log of the device's own.
std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlContext> context, int width, int height,
                                       std::string* error, Format backBuffer = Format::A8R8G8B8,
                                       Log* log = nullptr);

// Gives a device from CreateGlDevice a back buffer of a new size (its window
// was resized): the lost and reset path of Reset, the back buffer made again
// at that size in between. False for another kind of device, an empty size,
// or when the context cannot be made current.
bool ResizeGlDevice(Device& device, int width, int height);

// Tests: the next `count` program links of a device from CreateGlDevice fail as a
// driver's could, to reach the paths a working driver never takes.
void FailNextLinksForTesting(Device& device, int count);

// The headless device the tests and `render` use: EGL surfaceless context plus CreateGlDevice.
std::unique_ptr<Device> CreateHeadlessDevice(int width, int height, std::string* error,
                                             Format backBuffer = Format::A8R8G8B8, Log* log = nullptr);

}  // namespace mirevale::gfx
