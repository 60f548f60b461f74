#pragma once

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "optimizer/about_facts.h"

class wxDataViewListCtrl;
class wxStaticText;

namespace qv {

class CDialogControls;

// Opens an address in the user's browser; true when it was opened.
using LinkOpener = std::function<bool(const std::string& address)>;

// The home page link: a click hands the address to the opener, and the link shows as visited
// once the address was opened. Without an opener a click does nothing.
class CHomepageLink : public wxHyperlinkCtrl {
public:
    CHomepageLink(wxWindow* parent, int id, const wxString& label, const wxPoint& at, LinkOpener opener);
    void SetTarget(const std::string& address);

private:
    void OnClicked(wxHyperlinkEvent& event);
    LinkOpener m_opener;
};

// "Allgemein": the product's name and version, the legal notices and the link to the home page.
class CAboutGeneralPage : public wxPanel {
public:
    CAboutGeneralPage(wxWindow* parent, const std::optional<std::string>& versionText, LinkOpener opener);
    wxStaticText* ProductText() const;
    wxStaticText* WarningText() const;
    CHomepageLink* Link() const { return m_link; }

private:
    std::shared_ptr<CDialogControls> m_controls;
    CHomepageLink* m_link = nullptr;
};

// "System Info": the facts about the computer in two columns, and a button that copies them to
// the clipboard as text.
class CAboutSystemInfoPage : public wxPanel {
public:
    CAboutSystemInfoPage(wxWindow* parent, const AboutFacts& facts);
    wxDataViewListCtrl* List() const { return m_list; }
    // Copies the list as it stands to the clipboard; nothing happens when the clipboard is busy.
    void OnCopyToClipboard();

private:
    std::shared_ptr<CDialogControls> m_controls;
    wxDataViewListCtrl* m_list = nullptr;
};

// The About sheet: OK and Cancel, the pages "Allgemein" and "System Info", the first one shown.
class CAboutSheet : public wxPropertySheetDialog {
public:
    CAboutSheet(wxWindow* parent, const AboutFacts& facts, LinkOpener opener);
    CAboutGeneralPage* GeneralPage() const { return m_general; }
    CAboutSystemInfoPage* SystemInfoPage() const { return m_systemInfo; }

private:
    CAboutGeneralPage* m_general = nullptr;
    CAboutSystemInfoPage* m_systemInfo = nullptr;
};

// The sheet over this computer's facts, not yet shown; the caller shows and destroys it.
CAboutSheet* CreateAboutSheet(wxWindow* parent, LinkOpener opener = {});

// The About command: shows the sheet modally, then destroys it; nothing of it outlives the call.
void ShowAboutSheet(wxWindow* parent, LinkOpener opener = {});

} // namespace qv
