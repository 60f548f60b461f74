/*
 * Holds the optimizer's German user texts in one table keyed by number and looks a text up by its
 * number through the shared NumberedText lookup; ids that have no named constant are listed by
 * their bare number.
 */
#include "optimizer/optimizer_texts.h"

namespace qv {

// The table is a function-local static, so it is built once on the first call and the returned
// reference stays valid for the rest of the program.
const NumberedTexts& OptimizerTexts() {
    // The depth message carries a %d for the display's bit count, so it must pass through a
    // printf-style formatter before it is shown; the other texts are used as they stand.
    static const NumberedTexts texts = {
        {kStringWizardPrompt, "Batch Wizard \u00F6ffnen\nBatch Wizard"},
        {kStringDisplayCaption, "Auflösung ändern"},
        {32816, "Der Computer muss neu gestartet werden, um den Grafikmodus zu übernehmen."},
        {32817, "Ein ungültiges Set von Flags ist eingegegangen."},
        {32818, "Ein ungültiger Parameter ist eigegegangen.  Dieser kann eine ungültige Flag oder eine "
                "Kombination von Flags beinhalten."},
        {32819, "Der Bildschirmtreiber kann den gewählten Grafikmodus nicht darstellen."},
        {32820, "Der Grafikmodus wird nicht unterstützt."},
        {kStringImageSizeTab, "Imagegröße"},
        {kStringColorTableTab, "Farbtabelle"},
        {kStringOpenTool, "\u00D6ffnen"},
        {kStringSaveTool, "Speichern"},
        {kStringWizardTool, "Batch Wizard"},
        {kStringHelpTool, "Hilfe"},
        {kStringNoFolder, "ist kein gültiger Ordner!"},
        {kStringOriginalTab, "Original"},
        {kStringOptimizedTab, "Optimiert"},
        {kStringAboutCaption, "Über Quorvane"},
        {kStringPixel, "Pixel"},
        {kStringBit, "Bit"},
        {kStringHertz, "Hertz"},
        {kStringDepthMessage,
         "Ihr Computer läuft z.Zt. im %d-Bit Farbmodus. Zur korrekten Anzeige benötigt das "
         "Programm jedoch mehr als 256 Farben."},
    };
    return texts;
}

// What comes back for an id missing from the table is decided by NumberedText, not here.
std::string OptimizerText(int id) {
    return NumberedText(OptimizerTexts(), id);
}

} // namespace qv
