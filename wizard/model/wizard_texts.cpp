/*
 * Builds the wizard's numbered texts once, on first use, and hands out a text by number through
 * NumberedText.
 */
#include "wizard/wizard_texts.h"

namespace qv {

const NumberedTexts& WizardTexts() {
    // The entries run in ascending number order, with the named numbers among the plain ones. The
    // printf forms must keep their %d and %s in the order their callers pass arguments: two ints
    // for the image count, and two strings for the converting and declined lines. The two skip
    // lines end in a newline, so each one ends its own line wherever it is appended.
    static const NumberedTexts texts = {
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
        {kStringFinish, "Beenden"},
        {kStringCancel, "Abbrechen"},
        {29, "Ordner nicht ereichbar"},
        {30, "Bitte korrigieren Sie dies bevor Sie versuchen fortzufahren."},
        {kStringEncodingImage, "Kodiere Bild %d of %d ..."},
        {kStringOverwrite, "'%s' besteht bereits. Möchten Sie es überschreiben?"},
        {kStringSkipDeclined, "Überspringe '%s'. Überschreiben von '%s' nicht erlaubt.\n"},
        {kStringConverting, "Kodiere von '%s' nach '%s' ..."},
        {kStringSkipSame, "Überspringe '%s' (Quelle und Ziel gleich).\n"},
        {kStringConfirmCancel, "Sind Sie sicher das Sie das Kodieren abbrechen möchten?"},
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

std::string WizardText(int id) {
    // Returns the text by value, so a caller may keep or change it without touching the table.
    return NumberedText(WizardTexts(), id);
}

} // namespace qv
