#include "ui/accessible_name.h"

#include <dlfcn.h>
#include <wx/window.h>

namespace qv {

namespace {

// The program runs on GTK, which has loaded GTK and ATK already; their calls are looked up in
// the running process, so the build needs neither's headers.
using GetAccessibleFn = void* (*)(void* widget);
using SetNameFn = void (*)(void* accessible, const char* name);
using GetNameFn = const char* (*)(void* accessible);

template <typename Fn>
Fn Lookup(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, symbol));
}

void* AccessibleOf(wxWindow* window) {
    static const auto getAccessible = Lookup<GetAccessibleFn>("gtk_widget_get_accessible");
    if (!window || !getAccessible || !window->GetHandle()) return nullptr;
    return getAccessible(window->GetHandle());
}

} // namespace

void SetAccessibleName(wxWindow* window, const wxString& name) {
    static const auto setName = Lookup<SetNameFn>("atk_object_set_name");
    if (void* accessible = AccessibleOf(window); accessible && setName)
        setName(accessible, name.utf8_str().data());
}

wxString GetAccessibleName(wxWindow* window) {
    static const auto getName = Lookup<GetNameFn>("atk_object_get_name");
    void* accessible = AccessibleOf(window);
    const char* name = accessible && getName ? getName(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

} // namespace qv
