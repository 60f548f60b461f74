/*
 * Maps the console's text numbers to fixed UTF-8 strings through one constant table. Each call
 * searches the table from the front, and nothing is loaded or allocated, so a lookup works before
 * any other setup has run.
 */
#include "console_strings.h"

namespace qv {

namespace {

// One row of the table: a number from the ConsoleString enum and its text, which lives as long as
// the program.
struct StringEntry {
    int id;
    const char* text;
};

// The lookup does not depend on row order, but a number listed twice only ever returns its first
// row. Numbers with no row here, such as 19, give the empty text.
constexpr StringEntry kStrings[] = {
    {IDS_USAGE, "Verwendung: /i:<filespec> /o:<format|filename> [/q:<level>]"},
    {IDS_EXAMPLES, "Beispiele"},
    {IDS_EXAMPLE_J2K_TEXT, "Konvertiert alle Bitmapdateien in JPEG2000 Bilder mit Qualitätsstufe 50."},
    {IDS_EXAMPLE_JPG_TEXT, "Konvertiert test.bmp in test30.jpg Kompremierung mit Qualitätsstufe 30."},
    {IDS_EXAMPLE_J2K, "qorvan /i:*.bmp /o:j2k /q:50"},
    {IDS_EXAMPLE_JPG, "qorvan /i:test.bmp /o:test30.jpg /q:30"},
    {IDS_SUPPORT, "Besuchen Sie https://www.velbrook.example/quorvane für technischen Support und mehr "
                  "Informationen."},
    {IDS_ERROR, "FEHLER"},
    {IDS_NO_ACCESS, "Zugriff nicht möglich"},
    {IDS_AS_INPUT, "als Eingabe"},
    {IDS_LOAD_FAILED, "laden fehlgeschlagen"},
    {IDS_FAILED, "FEHLGESCHLAGEN!!"},
    {IDS_READING, "Lese"},
    {IDS_WRITING, "Schreibe"},
    {IDS_SUCCEEDED, "ERFOLGREICH!"},
    {IDS_WRITE_FAILED, "Schreiben fehlgeschlagen"},
    {IDS_AS_OUTPUT, "als Ausgabe"},
    {IDS_INIT_FAILED, "Schwerer Fehler: MFC Initialisierung fehlgeschlagen"},
    {IDS_COMMAND, "BEFEHL"},
    {IDS_INPUT_MISSING, "Eingabeparameter fehlen"},
    {IDS_OUTPUT_MISSING, "Ausgabeparameter fehlen"},
    {IDS_INPUT, "EINGABE"},
    {IDS_OUTPUT, "AUSGABE"},
    {IDS_QUALITY, "QUALITÄTSSTUFE:"},
    {IDS_QUALITY_DEFAULT, "QUALITÄTSSTUFE: 60 (Standard)"},
    {IDS_NO_TARGET_FORMAT, "Zielformat der Datei nicht in der Ausgabe angegeben!"},
    {IDS_DONE, "erfolgreich durchgeführt"},
    {IDS_NOT_DONE, "bearbeiten fehlgeschlagen"},
    {IDS_PRODUCT, "Velbrook Quorvane 2004"},
    {IDS_VERSION, "Version"},
    {IDS_COPYRIGHT, "Copyright © 2004 Velbrook. Alle Rechte vorbehalten."},
    {IDS_FILE, "Datei"},
    {IDS_FILES, "Dateien"},
};

} // namespace

// A linear scan over 33 rows, cheap enough for the few texts a run prints.
const char* LoadConsoleString(int id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id) return entry.text;
    // Returns the empty text rather than null, so callers can stream the result without checking
    // it.
    return "";
}

} // namespace qv
