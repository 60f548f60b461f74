/*
 * Joins wx's file dialog to GTK. It turns a filter string into a GTK wildcard and gives each
 * dialog filter a case-insensitive rule of its own. It also returns the chosen paths as raw
 * filename bytes. The helpers that work on the dialog need its handle to be a GtkFileChooser.
 */
#include "ui/file_dialog.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include "ui/file_filter_model.h"

namespace qv {

namespace {

using Patterns = std::vector<std::string>;

// Matches only the base name after the last '/'. With no filename it uses the display name, and
// with neither it tests an empty name.
gboolean MatchesEntry(const GtkFileFilterInfo* info, gpointer data) {
    std::string name;
    if (info->filename) {
        name = info->filename;
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
    } else if (info->display_name) {
        name = info->display_name;
    }
    return MatchesAnyPattern(name, *static_cast<const Patterns*>(data));
}

// Destroy notify for the patterns copy that each filter owns.
void FreePatterns(gpointer data) {
    delete static_cast<Patterns*>(data);
}

} // namespace

wxString FileDialogWildcard(const std::string& filter) {
    return wxString::FromUTF8(ToGtkWildcard(filter));
}

void MatchNamesWithoutCase(wxFileDialog& dialog, const std::string& filter) {
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return;
    const std::vector<Patterns> entries = FilterPatterns(filter);
    // The dialog's filters are the filter's entries, in order; each gets a rule of its own beside
    // GTK's patterns, and a file passes an entry when any of its rules takes it.
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(widget));
    // Pairing stops at the shorter of the two lists, so any extra filters keep only GTK's
    // patterns.
    size_t entry = 0;
    for (GSList* at = filters; at && entry < entries.size(); at = at->next, ++entry)
        gtk_file_filter_add_custom(
            GTK_FILE_FILTER(at->data),
            GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME), MatchesEntry,
            new Patterns(entries[entry]), FreePatterns);
    // Only the list is freed here; the filters belong to the chooser.
    g_slist_free(filters);
}

// GTK's filenames are kept as on-disk bytes without going through wxString. Without a GTK chooser
// the paths come from wx, converted back with fn_str.
std::vector<std::string> ChosenPathBytes(wxFileDialog& dialog) {
    std::vector<std::string> paths;
    GtkWidget* widget = dialog.GetHandle();
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) {
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const wxString& path : chosen)
            paths.emplace_back(path.fn_str());
        return paths;
    }
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(widget));
    for (GSList* at = names; at; at = at->next) {
        paths.emplace_back(static_cast<const char*>(at->data));
        // Each name belongs to the caller and is freed once it has been copied.
        g_free(at->data);
    }
    g_slist_free(names);
    return paths;
}

} // namespace qv
