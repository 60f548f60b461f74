/*
 * Holds the page texts by number in UTF-8 and looks one up by a linear scan. A number that is not
 * in the table gives an empty string.
 */
#include "wizard/page_texts.h"

namespace qv {

const std::vector<std::pair<int, const char*>>& PageTexts() {
    // Built once, on first call. The numbers are not contiguous (9, 10, 13 to 28 and 31 to 36 are
    // not here), so callers must not assume every number in the range exists.
    static const std::vector<std::pair<int, const char*>> texts = {
        {1, "Name"},
        {2, "Größe"},
        {3, "Typ"},
        {4, "Modifiziert"},
        {5, "Dimensionen"},
        {6, "Ordner"},
        {7, "Bilder hinzufügen"},
        {8, "Bild"},
        {11, "Keine Imagedatei"},
        {12, "Klicken Sie auf \"Hinzufügen\", um mindestens eine Bilddatei hinzuzufügen bevor Sie versuchen "
             "fortzufahren."},
        {29, "Ordner nicht ereichbar"},
        {30, "Bitte korrigieren Sie dies bevor Sie versuchen fortzufahren."},
        {37, "Datei"},
        {38, "Dateien"},
        {39, "Qualitätsstufe"},
        {40, "Farben"},
        {41, "Dithering Diffusion"},
        {42, "kein Dithering"},
        {43, "Zielformat"},
        {44, "Schreibe in Zielordner"},
        {45, "Schreibe in Originalordner"},
        {46, "überschreiben ohne Meldung"},
        {47, "Zum Überschreiben Nachfragen"},
        {48, "ausgewählt"},
    };
    return texts;
}

std::string PageText(int id) {
    // The first entry with the number wins, so a repeated number would hide the later entry.
    for (const auto& entry : PageTexts())
        if (entry.first == id) return entry.second;
    return std::string();
}

} // namespace qv
