#pragma once

#include <wx/textctrl.h>

#include <functional>
#include <memory>

#include "wizard/batch_job.h"
#include "wizard/encode_worker.h"
#include "wizard/wizard_page_ui.h"

class wxGauge;
class wxStaticText;

namespace qv {

// The encoding page's log: a read-only text of many lines that keeps its last line in view. When
// it may not take the focus, the focus goes back where it came from.
class CLogEdit : public wxTextCtrl {
public:
    CLogEdit(wxWindow* parent, int id);
    void AppendText(const wxString& text) override;
    bool m_allowFocus = false;

private:
    void OnSetFocus(wxFocusEvent& event);
};

// The wizard's encoding page: it takes the job from the other pages when it becomes current and
// runs it on a worker thread, showing the worker's progress, status line and log. Cancel asks
// first and holds the run meanwhile; a completed run moves the wizard on to the results.
class CEncodePage : public CWizardPage, private EncodeView {
public:
    static constexpr int kDialogId = 111;
    static constexpr int kStatusId = 1046, kProgressId = 1020, kLogId = 1017;

    explicit CEncodePage(wxWindow* parent);
    ~CEncodePage() override;

    // Where the page gets the job of a run: the wizard's other pages, read when the page becomes
    // current. Without one the run has no files.
    void SetJobProvider(std::function<BatchJob()> provider) { m_jobProvider = std::move(provider); }
    // What happens after a run that went through all files (the wizard's Next).
    void SetRunCompleted(std::function<void()> next) { m_runCompleted = std::move(next); }

    void OnPageActivate() override;
    bool QueryCancel() override;

    // When the wizard has closed: lets a cancelled run end with the file in hand, when that fits in
    // the time (EncodeWorker::Finish). False when the worker still runs: the program must then
    // end at once, the worker with it.
    bool WindDown() { return m_worker.Finish(); }

    // The records of the last run, complete once it has ended.
    const std::vector<CEncodeResult>& Results() const { return m_worker.Results(); }
    bool Running() const { return m_worker.Running(); }

    wxStaticText* StatusLine() const { return m_status; }
    wxGauge* Progress() const { return m_progress; }
    CLogEdit* Log() const { return m_log; }

private:
    void SetProgress(int position, int range) override;
    void SetStatus(const std::string& text) override;
    void AppendLog(const std::string& text) override;
    bool AskOverwrite(const std::string& outputName) override;
    void RunEnded(bool completed) override;

    std::function<BatchJob()> m_jobProvider;
    std::function<void()> m_runCompleted;
    bool m_cancel = false;
    bool m_startFailed = false;
    wxStaticText* m_status = nullptr;
    wxGauge* m_progress = nullptr;
    CLogEdit* m_log = nullptr;
    // Lives exactly as long as the page: queued wake-ups find the page through it or not at all.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    EncodeWorker m_worker;
};

} // namespace qv
