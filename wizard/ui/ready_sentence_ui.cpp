/*
 * Makes the last page before the batch runs, which states in one sentence what the wizard is about
 * to do. Each time the page is activated, GatherChoices reads the current answers from the image,
 * format and folder pages through the wizard dialog. BuildReadySentence turns those answers into
 * the sentence, which is then wrapped to the label's width. Sentence gives back that text with the
 * wrapping undone.
 */
#include "wizard/ready_sentence_ui.h"

#include <wx/stattext.h>

#include "wizard/image_list_ui.h"
#include "wizard/output_folder_ui.h"
#include "wizard/target_options_ui.h"
#include "wizard/wizard_frame_ui.h"

namespace qv {

namespace {

constexpr AnchorFactors kFixed{0, 0, 0, 0};

const std::vector<ControlSpec>& ReadyPageTable() {
    static const std::vector<ControlSpec> table = {
        {ControlKind::Static, -1, "Fertig.", 7, 7, 42, 8, 0, kFixed},
        {ControlKind::Static, CReadyPage::kSentenceId, "", 7, 23, 311, 59, wxST_NO_AUTORESIZE, kFixed},
    };
    return table;
}

} // namespace

CReadyPage::CReadyPage(wxWindow* parent) : CWizardPage(parent, kDialogId, ReadyPageTable()) {
    m_sentence = static_cast<wxStaticText*>(Control(kSentenceId));
}

ReadyChoices CReadyPage::GatherChoices() const {
    ReadyChoices choices;
    // A default TargetJob fills every format field first, so the sentence is complete even when no
    // format page can be found.
    const TargetJob defaults;
    choices.formatIndex = defaults.target;
    choices.formatName = Target(defaults.target).name;
    choices.quality = defaults.quality;
    choices.colors = defaults.colors;
    choices.diffusion = defaults.diffusion;
    // Null when the page's parent is not the batch wizard; then only the defaults are used.
    auto* wizard = dynamic_cast<CBatchWizardDlg*>(GetParent());
    if (!wizard) return choices;
    // Without an image page, `files` keeps the value ReadyChoices starts with.
    if (const CAddImagesPage* images = wizard->ImageListPage()) choices.files = images->GetFileCount();
    if (const CTargetFormatPage* format = wizard->TargetFormatPage()) {
        const TargetJob job = format->Job();
        // The index and the name come from the page's options, the drop-down's current entry,
        // rather than from job.target.
        choices.formatIndex = format->Options().FormatSelection();
        choices.formatName = format->Options().FormatText();
        choices.quality = job.quality;
        choices.colors = job.colors;
        choices.diffusion = job.diffusion;
    }
    if (const COutputFolderPage* folder = wizard->OutputFolderPage()) {
        choices.chosenFolder = folder->UseChosenFolder();
        choices.folderText = folder->FolderText();
        choices.overwrite = folder->Overwrite();
    }
    return choices;
}

void CReadyPage::OnPageActivate() {
    // The folder is shown exactly as typed: an '&' in it is no mnemonic.
    m_sentence->SetLabelText(wxString::FromUTF8(BuildReadySentence(GatherChoices())));
    // Wrapped anew each time, since the sentence changes with the choices.
    m_sentence->Wrap(m_sentence->GetSize().x);
}

wxString CReadyPage::Sentence() const {
    // The lines are broken where the sentence had blanks.
    wxString text = m_sentence->GetLabelText();
    // Replaces every break that Wrap added, joining the lines with the blanks they came from.
    text.Replace("\n", " ");
    return text;
}

} // namespace qv
