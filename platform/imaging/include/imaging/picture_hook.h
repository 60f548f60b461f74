#pragma once

#include <cstdint>

// A hook that runs on the allocating thread just before an image takes a pixel block for a
// picture of the given size (Create, which every reader calls once it knows the size). A batch
// that converts several files at once waits there until its memory budget has room for the
// picture, so that large pictures are not all decoded together. One hook a thread; none by
// default.
using PictureHook = void (*)(void* context, int64_t width, int64_t height);

// Sets (or, with null, clears) the calling thread's hook.
void SetPictureHook(PictureHook hook, void* context);
// Runs the calling thread's hook, if any.
void RunPictureHook(int64_t width, int64_t height);
