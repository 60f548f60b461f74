#pragma once

#include <string>

// The ready page's summary of the choices in one German sentence, without any window.
namespace qv {

struct ReadyChoices {
    int files = 0;
    int formatIndex = -1;   // the format list's selection: 0 JPEG ... 4 GIF, -1 none
    std::string formatName; // that item's text
    int quality = 0;        // the quality field's number as typed, not held to a range
    int colors = 256;       // outside 2..256 the sentence says 256
    bool diffusion = false; // "Streuung" picked
    bool chosenFolder = false;
    std::string folderText; // shown exactly as typed
    bool overwrite = false;
};

// "1 Datei ausgewählt. Zielformat JPEG, Qualitätsstufe 60. Schreibe in Originalordner; Zum
// Überschreiben Nachfragen."
std::string BuildReadySentence(const ReadyChoices& choices);

} // namespace qv
