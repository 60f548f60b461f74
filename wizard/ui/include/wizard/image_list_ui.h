#pragma once

#include <wx/imaglist.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/balloon_tip_model.h"
#include "wizard/image_list.h"
#include "wizard/wizard_page_ui.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace qv {

// A balloon a page asks for, as ShowBalloonTip takes it.
struct BalloonRequest {
    wxString title, text;
    wxPoint anchor;
    BalloonOptions options = 0;
    wxWindow* anchorWindow = nullptr;
    unsigned timeoutMs = 0;
};
using BalloonShower = std::function<void(const BalloonRequest&)>;
// Beeps and shows the balloon with the error icon, or hands it to `shower` when one is set.
void ShowErrorBalloon(const BalloonRequest& request, const BalloonShower& shower);

// The wizard's image list page: the files the run will encode, one row each with its thumbnail
// in three sizes and six columns, added through a multi-selection open dialog, removed, shown in
// four views and sorted by any heading.
class CAddImagesPage : public CWizardPage {
public:
    static constexpr int kDialogId = 108;
    static constexpr int kListId = 1005, kAddId = 1006, kRemoveId = 1007, kViewId = 1025;
    static constexpr int kViewThumbnailsId = 32773, kViewIconsId = 1022, kViewListId = 1026,
                         kViewDetailsId = 1021;

    explicit CAddImagesPage(wxWindow* parent);
    ~CAddImagesPage() override;
    void OnPageActivate() override {}
    bool ValidatePage() override;

    // The rows as the run takes them: their number and each one's full path, in the order shown.
    int GetFileCount() const { return int(m_rows.Count()); }
    std::string GetFilePath(int row) const { return m_rows.FilePath(size_t(row)); }
    std::vector<std::string> Paths() const { return m_rows.Paths(); }
    const ImageList& Rows() const { return m_rows; }

    // The buttons' and the menu's commands.
    void OnAddImages();
    void OnRemoveImages();
    void OnViewMenu();
    void OnViewThumbnails();
    void OnViewIcons();
    void OnViewList();
    void OnViewDetails();
    // Adds one row for each of these files the kit can load, in this order, repainting the list
    // after each row; thumbnails of several files are made at once.
    void AddFiles(const std::vector<std::string>& paths);
    // A click on a heading (button 0 left, 1 right with the direction the header's menu chose).
    void ClickHeader(int column, int button, bool headerAscending = true);

    // Tests choose the files in place of the open dialog and see the balloon in place of its
    // window.
    void SetFileChooser(std::function<std::vector<std::string>()> chooser) { m_chooser = std::move(chooser); }
    void SetBalloonShower(BalloonShower shower) { m_balloon = std::move(shower); }

    wxListCtrl* List() const { return m_list; }
    wxImageList& Thumbnails(int cell); // 96, 48 or 16
    wxButton* AddButton() const;
    wxButton* RemoveButton() const;
    wxButton* ViewButton() const;

private:
    std::vector<std::string> ChooseFiles();
    void ShowRow(long item);
    void ShowAllRows();
    void UpdateRemoveButton();
    void SizeColumns();

    ImageList m_rows;
    wxListCtrl* m_list = nullptr;
    wxImageList m_thumbnails96;
    wxImageList m_thumbnails48;
    wxImageList m_thumbnails16;
    std::function<std::vector<std::string>()> m_chooser;
    BalloonShower m_balloon;
};

// The name the encoding run knows the page by.
using CImageListPage = CAddImagesPage;

} // namespace qv
