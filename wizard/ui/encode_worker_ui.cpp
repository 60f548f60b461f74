#include "wizard/encode_worker_ui.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

#include "ui/accessible_name.h"
#include "ui/display_text.h"
#include "ui/id_table.h"
#include "ui/message_box.h"
#include "wizard/wizard_texts_ui.h"

namespace qv {

namespace {

// The places of the bar and the log in the table: the controls are laid over them.
constexpr int kProgressPlace = 2020, kLogPlace = 2017;

const std::vector<ControlSpec>& EncodePageTable() {
    using K = ControlKind;
    static const std::vector<ControlSpec> table = {
        {K::Static, CEncodePage::kStatusId, "Kodierung # von # Bildern:", 7, 7, 282, 8, 0, {0, 0, 1, 0}},
        {K::Area, kProgressPlace, "", 7, 21, 317, 14, 0, {0, 0, 1, 0}},
        {K::Area, kLogPlace, "", 7, 42, 317, 108, 0, {0, 0, 1, 1}},
    };
    return table;
}

wxString Caption() {
    return wxTheApp ? wxTheApp->GetAppName() : wxString();
}

} // namespace

CLogEdit::CLogEdit(wxWindow* parent, int id)
    : wxTextCtrl(parent, ToWindowId(id), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxBORDER_SUNKEN) {
    Bind(wxEVT_SET_FOCUS, &CLogEdit::OnSetFocus, this);
}

void CLogEdit::AppendText(const wxString& text) {
    // Only the new text goes in, at the end. No freezing around it: a frozen box takes its text
    // apart and lays all of it out again when it thaws, which grows with every line of a long run.
    wxTextCtrl::AppendText(text);
    ShowPosition(GetLastPosition());
}

void CLogEdit::OnSetFocus(wxFocusEvent& event) {
    if (m_allowFocus || !event.GetWindow()) {
        event.Skip();
        return;
    }
    event.GetWindow()->SetFocus();
}

CEncodePage::CEncodePage(wxWindow* parent)
    : CWizardPage(parent, kDialogId, EncodePageTable()),
      m_worker([alive = std::weak_ptr<int>(m_alive), this] {
          // Called on the worker thread: only queue a turn of the window thread.
          if (wxTheApp)
              wxTheApp->CallAfter([alive, this] {
                  if (alive.lock()) m_worker.Drain();
              });
      }) {
    m_status = static_cast<wxStaticText*>(Control(kStatusId));
    SetAccessibleName(m_status, wxString::FromUTF8("Status"));
    Control(kProgressPlace)->Hide();
    Control(kLogPlace)->Hide();
    m_progress = new wxGauge(this, ToWindowId(kProgressId), 1, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL | wxGA_SMOOTH | wxBORDER_SIMPLE);
    SetAccessibleName(m_progress, wxString::FromUTF8("Fortschritt"));
    m_log = new CLogEdit(this, kLogId);
    SetAccessibleName(m_log, wxString::FromUTF8("Protokoll"));
    m_log->m_allowFocus = true;
    m_log->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    KeepOnPlace(this, Controls(), kProgressPlace, m_progress);
    KeepOnPlace(this, Controls(), kLogPlace, m_log);
}

CEncodePage::~CEncodePage() {
    // A run still going was cancelled (the wizard closes only then): let it finish its file,
    // answering its calls meanwhile, before the controls go. After a wind-down that ran out of
    // time it is cut off and not waited for again.
    m_worker.Finish();
    m_alive.reset();
}

void CEncodePage::OnPageActivate() {
    BatchJob job = m_jobProvider ? m_jobProvider() : BatchJob{};
    m_log->ChangeValue(wxEmptyString);
    m_cancel = false;
    m_startFailed = !m_worker.Start(std::move(job), *this);
}

bool CEncodePage::QueryCancel() {
    // Without a worker there is nothing to stop; a run that could not start leaves the wizard
    // closable.
    if (!m_worker.Running()) return m_cancel || m_startFailed;
    m_worker.Hold();
    const int answer = ShowMessageBox(this, WizardStrings().Get(kStringConfirmCancel), Caption(),
                                      MessageButtons::YesNo, MessageIcon::Question);
    m_cancel = answer == wxID_YES;
    m_worker.Release(m_cancel);
    return m_cancel;
}

void CEncodePage::SetProgress(int position, int range) {
    // An empty run shows 0 of 1: a bar cannot have the range 0.
    const int upper = std::max(range, 1);
    if (m_progress->GetRange() != upper) m_progress->SetRange(upper);
    m_progress->SetValue(std::clamp(position, 0, upper));
}

void CEncodePage::SetStatus(const std::string& text) {
    m_status->SetLabelText(DisplayText(text));
}

void CEncodePage::AppendLog(const std::string& text) {
    m_log->AppendText(DisplayText(text));
}

bool CEncodePage::AskOverwrite(const std::string& outputName) {
    const wxString text = DisplayText(FormatEncodeText(kStringOverwrite, outputName));
    return ShowMessageBox(this, text, Caption(), MessageButtons::YesNo, MessageIcon::Information) == wxID_YES;
}

void CEncodePage::RunEnded(bool completed) {
    if (!completed || !m_runCompleted) return;
    // The wizard moves on from its own turn, not from inside the worker's last report.
    CallAfter([this] {
        if (!m_worker.Running() && !m_cancel && m_runCompleted) m_runCompleted();
    });
}

} // namespace qv
