/*
 * Builds the ready page's sentence from the choices: the file count, the target format with its
 * options, the output folder and the overwrite rule. Each word comes from the wizard's numbered
 * texts.
 */
#include "wizard/ready_sentence.h"

#include "core/targets.h"
#include "wizard/wizard_texts.h"

namespace qv {

std::string BuildReadySentence(const ReadyChoices& c) {
    std::string options;
    // Only JPEG and JPEG 2000 add a quality, and only PNG8 and GIF add a colour count and a dither
    // choice. Every other format adds no options part.
    switch (c.formatIndex) {
    case TARGET_JPEG:
    case TARGET_JPEG2000:
        options = ", " + WizardText(39) + " " + std::to_string(c.quality);
        break;
    case TARGET_PNG8:
    case TARGET_GIF:
        options = ", " + std::to_string(ColorCountOrMax(c.colors)) + " " + WizardText(40) + ", " +
                  WizardText(c.diffusion ? 41 : 42);
        break;
    default:
        break;
    }
    const std::string format = WizardText(43) + " " + c.formatName + options + ".";
    const std::string folder = WizardText(c.chosenFolder ? 44 : 45) +
                               (c.chosenFolder ? " " + c.folderText : "") + "; " +
                               WizardText(c.overwrite ? 46 : 47) + ".";
    // Example: 1 file, format "JPEG", quality 75, original folder, asking first gives "1 Datei
    // ausgewählt. Zielformat JPEG, Qualitätsstufe 75. Schreibe in Originalordner; Zum
    // Überschreiben Nachfragen."
    return std::to_string(c.files) + " " + WizardText(c.files == 1 ? 37 : 38) + " " + WizardText(48) + ". " +
           format + " " + folder;
}

} // namespace qv
