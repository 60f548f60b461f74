/*
 * Sets and reads a window's accessible name through GTK and ATK functions that dlsym finds at run
 * time among the libraries already loaded. Each function is looked up once and cached. If a lookup
 * fails or the widget has no accessible object, setting changes only the wx label and reading
 * returns an empty string.
 */
#include "accessible_name.h"

#include <dlfcn.h>
#include <wx/window.h>

namespace qv {

namespace {

using GetAccessibleFn = void* (*)(void* widget);
using SetNameFn = void (*)(void* accessible, const char* name);
using GetNameFn = const char* (*)(void* accessible);

template <typename Fn> Fn Lookup(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, symbol));
}

void* AccessibleOf(wxWindow& window) {
    // Looked up once per process; a null result stays null for all later calls.
    static const auto getAccessible = Lookup<GetAccessibleFn>("gtk_widget_get_accessible");
    void* widget = window.GetHandle();
    return getAccessible && widget ? getAccessible(widget) : nullptr;
}

} // namespace

void SetAccessibleName(wxWindow& window, const wxString& name) {
    window.SetLabel(name);
    static const auto setName = Lookup<SetNameFn>("atk_object_set_name");
    // The wx label is set first, so wx has the name even when ATK can't be reached.
    if (void* accessible = AccessibleOf(window); accessible && setName) setName(accessible, name.utf8_str());
}

wxString GetAccessibleName(wxWindow& window) {
    static const auto getName = Lookup<GetNameFn>("atk_object_get_name");
    void* accessible = AccessibleOf(window);
    const char* name = accessible && getName ? getName(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

} // namespace qv
