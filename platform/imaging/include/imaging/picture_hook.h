#pragma once

#include <cstdint>

// A hook that runs on the allocating thread just before an image takes a pixel block for a
// picture of the given size (Create, which every reader calls once it knows the size). A batch
// that converts several files at once waits there until its memory budget has room for the
// picture, so that large pictures are not all decoded together. The hook may refuse the picture
// (return false): Create then fails, and the reader with it, before any pixel is decoded. One
// hook a thread; none by default.
using PictureHook = bool (*)(void* context, int64_t width, int64_t height);

// Sets (or, with null, clears) the calling thread's hook.
void SetPictureHook(PictureHook hook, void* context);
// Runs the calling thread's hook, if any: false when it refused the picture.
bool RunPictureHook(int64_t width, int64_t height);

// The calling thread's hook and its context: a reader that makes its picture on another thread
// hands them on to that thread, so that the picture still waits where its caller would.
struct PictureHookSetting {
    PictureHook hook = nullptr;
    void* context = nullptr;
};
PictureHookSetting CurrentPictureHook();
