#pragma once

#include <string>

#include "core/numbered_texts.h"

// QvMain's texts by number, all in this one table, in UTF-8 as the program shows them: the model
// reads them here, the window side loads them into the program's string table.
namespace qv {

constexpr int kStringWizardPrompt = 32813;   // the Batch Wizard command's status text and tooltip
constexpr int kStringDisplayCaption = 32815; // "Auflösung ändern"; 32816 to 32820 its messages
constexpr int kStringImageSizeTab = 32850;   // "Imagegröße"
constexpr int kStringColorTableTab = 32851;  // "Farbtabelle"
constexpr int kStringOpenTool = 32859;       // the toolbar's labels: "Öffnen" and the three after it
constexpr int kStringSaveTool = 32860;
constexpr int kStringWizardTool = 32861;
constexpr int kStringHelpTool = 32862;
constexpr int kStringNoFolder = 32864;     // after a folder text that is no usable folder
constexpr int kStringOriginalTab = 32867;  // "Original"
constexpr int kStringOptimizedTab = 32868; // "Optimiert"
constexpr int kStringAboutCaption = 32869; // "Über Quorvane"
constexpr int kStringPixel = 32870;
constexpr int kStringBit = 32874;
constexpr int kStringHertz = 32875;
constexpr int kStringDepthMessage = 32876; // a printf form of the display's depth

const NumberedTexts& OptimizerTexts();
// The text of `id`; empty for a number not held here.
std::string OptimizerText(int id);

} // namespace qv
