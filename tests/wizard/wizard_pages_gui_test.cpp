/*
 * Exercises the image list and output folder pages inside a plain frame, and the ready page inside
 * a whole wizard. SetUp gives each test a fresh temporary folder and a frame to hold one page.
 * Show sizes that frame to the page. File choosers, folder pickers and balloons are replaced by
 * lambdas, so no modal dialog or real balloon opens and the test can count each call. TearDown
 * destroys the frame before it removes the folder tree.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include "support/gui/event_loop.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"
#include "wizard/image_list_ui.h"
#include "wizard/output_folder_ui.h"
#include "wizard/ready_sentence_ui.h"
#include "wizard/wizard_frame_ui.h"

// The image list, output folder and ready pages on the display: files added (a damaged one
// among them), views, sorting and removal; the folder chosen, picked or refused; the sentence
// the ready page reads out in the whole wizard.
namespace {

using qv::BalloonRequest;
using qv::CAddImagesPage;
using qv::COutputFolderPage;

// A radio button is set before its event is sent, since a synthetic event does not change the
// control's value the way a real click does.
void Press(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        event.SetInt(1);
    }
    // The event goes to the control's own handler; as a command event it can then travel up to the
    // page.
    control->GetEventHandler()->ProcessEvent(event);
}

class PagesGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Seiten");
    }
    void TearDown() override {
        m_frame->Destroy();
        qvtest::Yield();
        // Restores write permission to the folder one test makes read-only, before the tree is
        // removed; in other tests this chmod finds no such path.
        chmod((m_folder + "/locked").c_str(), 0700);
        qvtest::RemoveTree(m_folder);
    }
    template <typename P> P* Show(P* page) {
        // The page is enabled so its controls accept the test's events whatever state it was built
        // in.
        page->Enable(true);
        m_frame->SetClientSize(page->GetSize());
        m_frame->Show();
        qvtest::Yield();
        return page;
    }
    std::string Jpeg(const std::string& name, int width, int height) {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(qvtest::WriteWholeFile(
            path, qvtest::WriteWithLibjpeg(qvtest::MakeSmoothPicture(width, height), {})));
        return path;
    }
    std::vector<std::string> SomeFiles() {
        const std::string damaged = m_folder + "/kaputt.jpg";
        // Seven bytes, too few to load as an image: the page must skip this file, so four files
        // give three rows.
        EXPECT_TRUE(qvtest::WriteWholeFile(damaged, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}));
        const std::string ppm = m_folder + "/a.ppm";
        EXPECT_TRUE(qvtest::WriteNetpbm(ppm, qvtest::MakeFewColorPicture(30, 20, 4)));
        // The names differ in case and are not in sorted order, so the sort test shows that case
        // is ignored: ascending gives a, b, C.
        return {Jpeg("b.jpg", 200, 100), damaged, ppm, Jpeg("C.jpg", 1, 1)};
    }
    std::vector<std::string> Column(wxListCtrl* list, int column) {
        std::vector<std::string> texts;
        for (long i = 0; i < list->GetItemCount(); ++i)
            texts.emplace_back(list->GetItemText(i, column).utf8_str());
        return texts;
    }

    std::string m_folder;
    wxFrame* m_frame = nullptr;
};

TEST_F(PagesGuiTest, ImageListAddsLoadableFilesInOrder) {
    CAddImagesPage* page = Show(new CAddImagesPage(m_frame));
    wxListCtrl* list = page->List();
    // Six columns; heading 1 is checked through its UTF-8 text.
    ASSERT_EQ(list->GetColumnCount(), 6);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(1, heading);
    EXPECT_EQ(heading.GetText(), wxString::FromUTF8("Größe"));
    // Remove starts disabled because no row is selected.
    EXPECT_FALSE(page->RemoveButton()->IsEnabled());

    const std::vector<std::string> files = SomeFiles();
    int asked = 0;
    page->SetFileChooser([&] {
        ++asked;
        return files;
    });
    // The chooser is asked once, and the rows keep its order with the damaged file left out.
    page->OnAddImages();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(page->GetFileCount(), 3);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"b.jpg", "a.ppm", "C.jpg"}));
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"JPG Bild", "PPM Bild", "JPG Bild"}));
    EXPECT_EQ(Column(list, 4), (std::vector<std::string>{"200 x 100", "30 x 20", "1 x 1"}));
    // Column 5 holds the folder with a trailing slash.
    EXPECT_EQ(Column(list, 5)[0], m_folder + "/");
    EXPECT_EQ(page->Paths(), (std::vector<std::string>{files[0], files[2], files[3]}));
    // One thumbnail list per cell size, each holding an image for every added file, with images as
    // wide as the cell.
    for (int cell : {96, 48, 16}) {
        EXPECT_EQ(page->Thumbnails(cell).GetImageCount(), 3) << cell;
        int w = 0, h = 0;
        page->Thumbnails(cell).GetSize(0, w, h);
        EXPECT_EQ(w, cell);
    }
    // The same file again: a further row at the end.
    page->AddFiles({files[0]});
    EXPECT_EQ(page->GetFileCount(), 4);
    EXPECT_EQ(page->GetFilePath(3), files[0]);
}

TEST_F(PagesGuiTest, ImageListViewsSortAndRemove) {
    CAddImagesPage* page = Show(new CAddImagesPage(m_frame));
    wxListCtrl* list = page->List();
    page->AddFiles(SomeFiles());
    ASSERT_EQ(page->GetFileCount(), 3);

    // Each view sets its list style and normal image list: 96-pixel thumbnails for the thumbnail
    // view, 48 for icons.
    page->OnViewThumbnails();
    EXPECT_TRUE(list->HasFlag(wxLC_ICON));
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_NORMAL), &page->Thumbnails(96));
    page->OnViewIcons();
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_NORMAL), &page->Thumbnails(48));
    page->OnViewList();
    EXPECT_TRUE(list->HasFlag(wxLC_LIST));
    page->OnViewDetails();
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    // Lets the switch back to the report view finish before the rows are counted.
    qvtest::Yield();
    EXPECT_EQ(list->GetItemCount(), 3);

    // A first click sorts ascending and sets the header's indicator; a second click on the same
    // column reverses the order.
    page->ClickHeader(0, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a.ppm", "b.jpg", "C.jpg"}));
    EXPECT_EQ(list->GetSortIndicator(), 0);
    EXPECT_TRUE(list->IsAscendingSortIndicator());
    page->ClickHeader(0, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"C.jpg", "b.jpg", "a.ppm"}));
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    // GetFilePath follows the displayed order: after the reverse sort a.ppm is row 2.
    EXPECT_EQ(page->GetFilePath(2), m_folder + "/a.ppm");

    // Nothing selected: nothing removed. Then the selected row goes, its images stay.
    page->OnRemoveImages();
    EXPECT_EQ(page->GetFileCount(), 3);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    qvtest::Yield();
    EXPECT_TRUE(page->RemoveButton()->IsEnabled());
    // Removal goes through the button's event, as a click would send it.
    Press(page->RemoveButton(), wxEVT_BUTTON);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"C.jpg", "a.ppm"}));
    // No row is selected any more, whatever the list's stale count of selected rows says.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
    EXPECT_FALSE(page->RemoveButton()->IsEnabled());
    EXPECT_EQ(page->Thumbnails(48).GetImageCount(), 3);
}

TEST_F(PagesGuiTest, EmptyImageListRefusesNextWithBalloon) {
    CAddImagesPage* page = Show(new CAddImagesPage(m_frame));
    std::vector<BalloonRequest> balloons;
    page->SetBalloonShower([&](const BalloonRequest& r) { balloons.push_back(r); });
    // An empty answer is how a cancelled chooser reaches the page; the list stays empty.
    page->SetFileChooser([] { return std::vector<std::string>(); }); // cancelled
    page->OnAddImages();
    EXPECT_FALSE(page->ValidatePage());
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].title, "Keine Imagedatei");
    EXPECT_TRUE(
        balloons[0].text.StartsWith(wxString::FromUTF8("Klicken Sie auf \"Hinzufügen\", um mindestens")));
    EXPECT_EQ(balloons[0].anchorWindow, page->AddButton());
    // The balloon points at the middle of the Add button's top edge, in that button's own
    // coordinates.
    EXPECT_EQ(balloons[0].anchor, wxPoint(page->AddButton()->GetClientSize().x / 2, 0));
    EXPECT_EQ(balloons[0].options, 0x7Fu);
    EXPECT_EQ(balloons[0].timeoutMs, 20000u);
}

TEST_F(PagesGuiTest, OutputFolderChosenPickedAndRefused) {
    COutputFolderPage* page = Show(new COutputFolderPage(m_frame));
    // The same-folder option is chosen at first, with the field and Browse disabled.
    EXPECT_TRUE(page->SameFolderButton()->GetValue());
    EXPECT_FALSE(page->FolderField()->IsEnabled());
    EXPECT_FALSE(page->BrowseButton()->IsEnabled());
    std::vector<BalloonRequest> balloons;
    page->SetBalloonShower([&](const BalloonRequest& r) { balloons.push_back(r); });
    int picks = 0;
    // An empty optional is the picker's answer for a cancelled choice.
    std::optional<std::string> answer; // cancelled
    page->SetFolderPicker([&] {
        ++picks;
        return answer;
    });

    // Choosing this option with an empty field opens the picker at once; a cancelled pick still
    // leaves the option chosen and the field empty, so validation refuses.
    Press(page->ChosenFolderButton(), wxEVT_RADIOBUTTON);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(page->ChosenFolderButton()->GetValue());
    EXPECT_TRUE(page->FolderField()->IsEnabled());
    EXPECT_EQ(page->FolderField()->GetValue(), "");
    EXPECT_FALSE(page->ValidatePage());
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].title, "Ordner nicht ereichbar");
    EXPECT_EQ(balloons[0].anchorWindow, page->FolderField());

    // Spaces and an ampersand in the name check that the path passes through unaltered.
    const std::string odd = m_folder + "/Bilder & Fotos 2";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    answer = odd;
    Press(page->BrowseButton(), wxEVT_BUTTON);
    EXPECT_EQ(std::string(page->FolderField()->GetValue().utf8_str()), odd);
    EXPECT_TRUE(page->ValidatePage());
    // Folder adds a trailing slash to the chosen path; with the same-folder option it is empty.
    EXPECT_EQ(page->Folder(), odd + "/");
    Press(page->ChosenFolderButton(), wxEVT_RADIOBUTTON); // a text already: no picker
    // Browse made the second pick, and choosing the option again with text in the field leaves the
    // count at 2.
    EXPECT_EQ(picks, 2);

    const std::string locked = m_folder + "/locked";
    // Mode 0500 takes away write permission; root ignores permission bits, so the refusal is
    // checked only for other users.
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    page->FolderField()->SetValue(wxString::FromUTF8(locked)); // typed
    EXPECT_EQ(page->FolderText(), locked);
    if (geteuid() != 0) {
        EXPECT_FALSE(page->ValidatePage());
        EXPECT_EQ(balloons.size(), 2u);
    }

    // The field is disabled again but keeps its text, and validation no longer looks at it.
    Press(page->SameFolderButton(), wxEVT_RADIOBUTTON);
    EXPECT_FALSE(page->FolderField()->IsEnabled());
    EXPECT_EQ(page->FolderText(), locked); // kept
    EXPECT_TRUE(page->ValidatePage());
    EXPECT_EQ(page->Folder(), "");
    // SetValue sends no event, so the checkbox event is sent by hand for the page to read the new
    // state.
    page->OverwriteBox()->SetValue(true);
    Press(page->OverwriteBox(), wxEVT_CHECKBOX);
    EXPECT_TRUE(page->Overwrite());
}

TEST_F(PagesGuiTest, ReadyPageSumsUpTheWizard) {
    // A whole default wizard, driven through OnNext and OnBack instead of its buttons.
    auto* wizard = new qv::CBatchWizardDlg(nullptr);
    wizard->Show();
    qvtest::Yield();
    ASSERT_TRUE(wizard->ImageListPage() && wizard->OutputFolderPage() && wizard->ReadyPage());
    wizard->OnNext(); // to the image list
    // The balloon is replaced before the refused Next, so no real balloon opens.
    wizard->ImageListPage()->SetBalloonShower([](const BalloonRequest&) {});
    wizard->OnNext(); // refused: no file yet
    EXPECT_EQ(wizard->CurrentPage(), wizard->ImageListPage());
    wizard->ImageListPage()->AddFiles(SomeFiles());
    wizard->OnNext(); // target format
    wizard->OnNext(); // output folder
    COutputFolderPage* folder = wizard->OutputFolderPage();
    // The trailing space and the ampersand appear unchanged in the sentence, which names the
    // folder without the slash Folder adds.
    const std::string odd = m_folder + "/a & b ";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    folder->SetFolderPicker([&] { return std::optional<std::string>(odd); });
    Press(folder->ChosenFolderButton(), wxEVT_RADIOBUTTON);
    wizard->OnNext();
    ASSERT_EQ(wizard->CurrentPage(), wizard->ReadyPage());
    // Three files, because the damaged one was skipped; the format and quality are the target
    // page's untouched defaults.
    EXPECT_EQ(std::string(wizard->ReadyPage()->Sentence().utf8_str()),
              "3 Dateien ausgewählt. Zielformat JPEG, Qualitätsstufe 60. Schreibe in Zielordner " + odd +
                  "; Zum Überschreiben Nachfragen.");
    // Back and again: the sentence follows the choices of the moment.
    wizard->OnBack();
    // OnBack returned to the output folder page, where the original folder is chosen again before
    // the sentence is rebuilt.
    Press(folder->SameFolderButton(), wxEVT_RADIOBUTTON);
    wizard->OnNext();
    EXPECT_EQ(std::string(wizard->ReadyPage()->Sentence().utf8_str()),
              "3 Dateien ausgewählt. Zielformat JPEG, Qualitätsstufe 60. Schreibe in Originalordner; Zum "
              "Überschreiben Nachfragen.");
    // The wizard has no parent, so it is destroyed here and the Yield lets that deletion happen
    // before TearDown.
    wizard->Destroy();
    qvtest::Yield();
}

} // namespace
