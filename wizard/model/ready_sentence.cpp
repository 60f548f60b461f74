#include "wizard/ready_sentence.h"

#include "core/targets.h"
#include "wizard/page_texts.h"

namespace qv {

std::string BuildReadySentence(const ReadyChoices& c) {
    std::string options;
    switch (c.formatIndex) {
    case TARGET_JPEG:
    case TARGET_JPEG2000:
        options = ", " + PageText(39) + " " + std::to_string(c.quality);
        break;
    case TARGET_PNG8:
    case TARGET_GIF:
        options = ", " + std::to_string(ColourCountOrMax(c.colors)) + " " + PageText(40) + ", " +
                  PageText(c.diffusion ? 41 : 42);
        break;
    default:
        break;
    }
    const std::string format = PageText(43) + " " + c.formatName + options + ".";
    const std::string folder = PageText(c.chosenFolder ? 44 : 45) + (c.chosenFolder ? " " + c.folderText : "") +
                               "; " + PageText(c.overwrite ? 46 : 47) + ".";
    return std::to_string(c.files) + " " + PageText(c.files == 1 ? 37 : 38) + " " + PageText(48) + ". " +
           format + " " + folder;
}

} // namespace qv
