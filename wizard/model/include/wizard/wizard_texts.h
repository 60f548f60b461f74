#pragma once

#include <string>

#include "core/numbered_texts.h"

// The wizard's texts by number, all in this one table, in UTF-8 as the program shows them: the
// model reads them here, the window side loads them into the wizard's string table.
namespace qv {

// The numbers the code names; the pages' headings, balloons and the ready sentence use theirs as
// they stand.
constexpr int kStringFinish = 26; // "Beenden": the Cancel button on the results page
constexpr int kStringCancel = 27; // "Abbrechen": the Cancel button everywhere else
// The encoding run's texts (printf forms).
constexpr int kStringEncodingImage = 31; // "Kodiere Bild %d of %d ..."
constexpr int kStringOverwrite = 32;     // "'%s' besteht bereits. Möchten Sie es überschreiben?"
constexpr int kStringSkipDeclined = 33;  // "Überspringe '%s'. Überschreiben von '%s' nicht erlaubt."
constexpr int kStringConverting = 34;    // "Kodiere von '%s' nach '%s' ..."
constexpr int kStringSkipSame = 35;      // "Überspringe '%s' (Quelle und Ziel gleich)."
constexpr int kStringConfirmCancel = 36; // "Sind Sie sicher das Sie das Kodieren abbrechen möchten?"

const NumberedTexts& WizardTexts();
// The text of `id`; empty for a number not held here.
std::string WizardText(int id);

} // namespace qv
