/*
 * Holds a per-thread picture hook and its context. RunPictureHook passes any size unless a hook is
 * set and refuses it.
 */
#include "imaging/picture_hook.h"

namespace {

struct ThreadHook {
    PictureHook hook = nullptr;
    void* context = nullptr;
};

thread_local ThreadHook t_hook;

} // namespace

void SetPictureHook(PictureHook hook, void* context) {
    t_hook.hook = hook;
    // No hook means no context either.
    t_hook.context = hook ? context : nullptr;
}

bool RunPictureHook(int64_t width, int64_t height) {
    return !t_hook.hook || t_hook.hook(t_hook.context, width, height);
}

PictureHookSetting CurrentPictureHook() {
    return {t_hook.hook, t_hook.context};
}
