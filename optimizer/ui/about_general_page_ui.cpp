#include <wx/stattext.h>

#include <algorithm>

#include "optimizer/about_facts_ui.h"
#include "optimizer/about_texts.h"
#include "ui/dialog_builder.h"
#include "ui/id_table.h"
#include "ui/text_fit.h"

namespace qv {

namespace {

constexpr int kProductTextId = 1031;
constexpr int kWarningTextId = 1002;
constexpr int kLinkId = 1010;
constexpr int kIconId = 1043;

// Dialog units of the page and its controls. The link is made beside the table: the builder has
// no link kind.
constexpr int kPageWidth = 261, kPageHeight = 198;
constexpr int kLinkX = 38, kLinkY = 183;

// The texts keep the places the table gives them, whatever their length.
constexpr long kFixedSize = wxST_NO_AUTORESIZE;

const std::vector<ControlSpec>& GeneralTable() {
    static const std::vector<ControlSpec> table = {
        {ControlKind::Static, kProductTextId, kAboutProductText, 38, 7, 216, 27, kFixedSize, {0, 0, 0, 0}},
        {ControlKind::Static, -1, kAboutCopyright, 38, 37, 216, 29, kFixedSize, {0, 0, 0, 0}},
        {ControlKind::Static, kWarningTextId, "", 38, 68, 216, 56, kFixedSize, {0, 0, 0, 0}},
        // The program has no icon of its own for this place; it stays empty.
        {ControlKind::Area, kIconId, "", 7, 7, 20, 20, 0, {0, 0, 0, 0}},
    };
    return table;
}

} // namespace

CHomepageLink::CHomepageLink(wxWindow* parent, int id, const wxString& label, const wxPoint& at,
                             LinkOpener opener)
    : wxHyperlinkCtrl(parent, id, label, wxString(), at, wxDefaultSize, wxHL_DEFAULT_STYLE),
      m_opener(std::move(opener)) {
    Bind(wxEVT_HYPERLINK, &CHomepageLink::OnClicked, this);
}

void CHomepageLink::SetTarget(const std::string& address) {
    SetURL(wxString::FromUTF8(address));
}

// Handled here and never skipped: wx's own handling would start a browser through a call that
// hangs where no desktop opener is installed.
void CHomepageLink::OnClicked(wxHyperlinkEvent&) {
    if (m_opener && m_opener(GetURL().ToStdString(wxConvUTF8))) SetVisited(true);
}

CAboutGeneralPage::CAboutGeneralPage(wxWindow* parent, const std::optional<std::string>& versionText,
                                     LinkOpener opener)
    : wxPanel(parent, wxID_ANY) {
    SetSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));
    SetMinSize(GetSize());
    m_controls = CDialogControls::Build(this, GeneralTable());

    // The texts are the program's own, not markup: set as they are, so no '&' turns into a mnemonic.
    wxStaticText* warning = WarningText();
    warning->SetLabelText(wxString::FromUTF8(kAboutWarning));
    warning->Wrap(warning->GetSize().x);

    const std::string product =
        ProductTextWithVersion(kAboutProductText, versionText ? &*versionText : nullptr);
    ProductText()->SetLabelText(wxString::FromUTF8(product));

    m_link = new CHomepageLink(this, ToWindowId(kLinkId), wxString::FromUTF8(kAboutLinkText),
                               ConvertDialogToPixels(wxPoint(kLinkX, kLinkY)), std::move(opener));
    m_link->SetTarget(kHomePage);
    // As wide as the theme draws a link with its caption.
    const wxSize link = m_link->GetSize();
    m_link->SetSize(wxSize(std::max(link.x, TextNeeds(m_link).x), link.y));
}

wxStaticText* CAboutGeneralPage::ProductText() const {
    return static_cast<wxStaticText*>(m_controls->Control(kProductTextId));
}

wxStaticText* CAboutGeneralPage::WarningText() const {
    return static_cast<wxStaticText*>(m_controls->Control(kWarningTextId));
}

} // namespace qv
