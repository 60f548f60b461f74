#pragma once

#include <functional>
#include <vector>

#include "wizard/batch_job.h"
#include "wizard/results_view.h"
#include "wizard/wizard_page_ui.h"

class wxDataViewListCtrl;
class wxStaticText;

namespace qv {

// The wizard's last page: every file of the run with its outcome, the summary line and the totals
// and averages of the sizes, read from the disk each time the page becomes current.
class CResultsPage : public CWizardPage {
public:
    static constexpr int kDialogId = 112;
    static constexpr int kSummaryId = 1048, kListId = 1005;
    static constexpr int kSourceTotalId = 1049, kOutputTotalId = 1052;
    static constexpr int kSourceAverageId = 1050, kOutputAverageId = 1051;

    explicit CResultsPage(wxWindow* parent);

    // Where the page finds the records of the last run (the encoding page's).
    void SetRecordsProvider(std::function<const std::vector<CEncodeResult>*()> provider) {
        m_records = std::move(provider);
    }
    void OnPageActivate() override;

    wxDataViewListCtrl* List() const { return m_resultList; }
    // The text of a value label (summary, totals, averages) by its id.
    wxString Text(int id) const;
    // The icon column's text, and whether the row shows the green dot.
    bool RowEncoded(unsigned row) const;

private:
    void SizeColumns();

    std::function<const std::vector<CEncodeResult>*()> m_records;
    wxDataViewListCtrl* m_resultList = nullptr;
    std::vector<bool> m_encoded;
};

} // namespace qv
