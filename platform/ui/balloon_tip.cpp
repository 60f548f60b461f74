#include "ui/balloon_tip.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>

#include "gtk_native.h"

namespace qv {

// One filter for all balloons: every balloon sees every mouse event of the program before it is
// delivered, and the event goes no further when any of them holds the mouse. (A filter of each
// balloon's own would stop at the first that swallows, and the others would not see the click.)
class CBalloonHelpWnd::MouseWatch : public wxEventFilter {
public:
    static void Add(CBalloonHelpWnd* balloon) {
        MouseWatch& watch = Instance();
        if (watch.m_balloons.empty()) wxEvtHandler::AddFilter(&watch);
        watch.m_balloons.push_back(balloon);
    }
    static void Remove(CBalloonHelpWnd* balloon) {
        MouseWatch& watch = Instance();
        auto& list = watch.m_balloons;
        const auto it = std::find(list.begin(), list.end(), balloon);
        if (it == list.end()) return;
        list.erase(it);
        if (list.empty()) wxEvtHandler::RemoveFilter(&watch);
    }
    static bool SomeoneHoldsMouse() {
        for (const CBalloonHelpWnd* b : Instance().m_balloons)
            if (b->m_holdsMouse) return true;
        return false;
    }

    int FilterEvent(wxEvent& event) override {
        BalloonMouse kind;
        if (!Classify(event.GetEventType(), kind)) return Event_Skip;
        bool swallow = false;
        // A balloon may leave the list while we go through a copy of it; it only asks to close.
        const std::vector<CBalloonHelpWnd*> balloons = m_balloons;
        for (CBalloonHelpWnd* b : balloons)
            if (std::find(m_balloons.begin(), m_balloons.end(), b) != m_balloons.end())
                swallow = b->OnProgramMouse(kind) || swallow;
        return swallow ? Event_Processed : Event_Skip;
    }

private:
    static MouseWatch& Instance() {
        static MouseWatch watch;
        return watch;
    }
    static bool Classify(wxEventType type, BalloonMouse& kind) {
        if (type == wxEVT_LEFT_DOWN)
            kind = BalloonMouse::LeftDown;
        else if (type == wxEVT_LEFT_UP)
            kind = BalloonMouse::LeftUp;
        else if (type == wxEVT_MIDDLE_DOWN)
            kind = BalloonMouse::MiddleDown;
        else if (type == wxEVT_MIDDLE_UP)
            kind = BalloonMouse::MiddleUp;
        else if (type == wxEVT_RIGHT_DOWN)
            kind = BalloonMouse::RightDown;
        else if (type == wxEVT_RIGHT_UP)
            kind = BalloonMouse::RightUp;
        else if (type == wxEVT_MOTION)
            kind = BalloonMouse::Move;
        else if (type == wxEVT_LEFT_DCLICK || type == wxEVT_MIDDLE_DCLICK || type == wxEVT_RIGHT_DCLICK)
            kind = BalloonMouse::DoubleClick;
        else
            return false;
        return true;
    }
    std::vector<CBalloonHelpWnd*> m_balloons;
};

namespace {

// The size of a label's lines in the font it draws them in. GTK takes a font set on a label only
// once it lays the label out, so the label's own best size may still be that of its former font:
// the text is measured in the font itself.
wxSize LabelSize(wxStaticText* label, const wxFont& font) {
    if (!label || !label->IsShown()) return wxSize(0, 0);
    wxClientDC dc(label);
    dc.SetFont(font);
    const wxSize text = dc.GetMultiLineTextExtent(label->GetLabelText());
    const wxSize best = label->GetBestSize();
    return wxSize(std::max(text.x, best.x), std::max(text.y, best.y));
}

} // namespace

CBalloonHelpWnd::CBalloonHelpWnd()
    : m_background(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)),
      m_textColor(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)) {
    m_timer.SetOwner(this);
}

CBalloonHelpWnd::~CBalloonHelpWnd() {
    m_timer.Stop();
    MouseWatch::Remove(this);
    if (wxWindow* owner = m_watchedOwner.get()) {
        owner->Unbind(wxEVT_SIZE, &CBalloonHelpWnd::OnOwnerSize, this);
        owner->Unbind(wxEVT_MOVE, &CBalloonHelpWnd::OnOwnerMove, this);
    }
    for (const wxWeakRef<wxWindow>& area : m_anchorChain)
        if (wxWindow* window = area.get()) window->Unbind(wxEVT_SHOW, &CBalloonHelpWnd::OnAnchorShow, this);
}

bool CBalloonHelpWnd::CreateBalloon(const wxString& title, const wxString& text, const wxPoint& anchor,
                                    BalloonOptions options, wxWindow* anchorWindow, const wxString& link,
                                    unsigned timeoutMs) {
    m_content = text;
    SetAnchorPoint(anchor, anchorWindow);
    m_options = options;
    m_link = link;
    m_timeoutMs = timeoutMs;

    wxWindow* owner = anchorWindow ? wxGetTopLevelParent(anchorWindow) : wxTheApp->GetTopWindow();
    if (!owner) return false;
    if (!m_contentFont.IsOk()) {
        m_contentFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (!m_contentFont.IsOk()) return false;
    }
    if (!m_titleFont.IsOk()) {
        m_titleFont = m_contentFont.Bold();
        if (!m_titleFont.IsOk()) return false;
    }
    // This platform's tooltips have no blend animation to borrow.
    m_options |= BALLOON_NO_FADE_IN | BALLOON_NO_FADE_OUT;

    if (!wxPopupWindow::Create(owner, wxBORDER_NONE | wxFRAME_SHAPED)) return false;
    // A press on the balloon itself counts like any other, also while a modal dialog runs.
    KeepOutOfModalGrab(this);
    m_title = title;
    SetLabel(title);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(m_background);
    // Both labels get the size their text needs from PositionWindow, never one of their own.
    m_titleLabel =
        new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_titleLabel->SetFont(m_titleFont);
    m_titleLabel->SetForegroundColour(m_textColor);
    m_titleLabel->SetLabelText(title);
    m_titleLabel->Show(!title.empty());
    m_contentLabel =
        new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_contentLabel->SetFont(m_contentFont);
    m_contentLabel->SetForegroundColour(m_textColor);
    m_contentLabel->Show(!m_content.empty());
    Bind(wxEVT_PAINT, &CBalloonHelpWnd::OnPaint, this);
    Bind(wxEVT_TIMER, &CBalloonHelpWnd::OnTimer, this);

    PositionWindow();

    if (m_options & kBalloonMouseCloseBits) {
        m_cursorStart = wxGetMousePosition();
        if ((m_options & kBalloonButtonUpBits) && !wxWindow::GetCapture() && !MouseWatch::SomeoneHoldsMouse())
            m_holdsMouse = true;
        MouseWatch::Add(this);
        m_watchingMouse = true;
    }
    ShowBalloon();
    return true;
}

void CBalloonHelpWnd::SetAnchorPoint(const wxPoint& anchor, wxWindow* anchorWindow) {
    m_anchorPoint = anchor;
    m_anchorWindow = anchorWindow;
    WatchAnchorWindow(anchorWindow);
    if (GetHandle()) PositionWindow();
}

void CBalloonHelpWnd::SetTimeout(unsigned timeoutMs) {
    m_timeoutMs = timeoutMs;
    if (!GetHandle()) return;
    if (timeoutMs == 0)
        m_timer.Stop();
    else
        m_timer.StartOnce(int(std::min<unsigned>(timeoutMs, unsigned(INT_MAX))));
}

void CBalloonHelpWnd::SetIconScaled(const wxBitmap& icon, int width, int height) {
    if (!icon.IsOk() || width <= 0 || height <= 0) return;
    wxImage image = icon.ConvertToImage();
    if (!image.IsOk()) return;
    // Lay the icon on the background first, so that its soft edges blend with the balloon.
    if (image.HasAlpha()) {
        const int pixels = image.GetWidth() * image.GetHeight();
        unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.GetAlpha();
        const unsigned char bg[3] = {m_background.Red(), m_background.Green(), m_background.Blue()};
        for (int i = 0; i < pixels; ++i)
            for (int k = 0; k < 3; ++k)
                rgb[3 * i + k] =
                    (unsigned char)((rgb[3 * i + k] * alpha[i] + bg[k] * (255 - alpha[i]) + 127) / 255);
        image.ClearAlpha();
    }
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    SetIconBitmap(wxBitmap(image), m_background);
}

void CBalloonHelpWnd::SetIconBitmap(const wxBitmap& bitmap, const wxColour& transparent) {
    if (!bitmap.IsOk()) return;
    m_icon = bitmap;
    m_icon.SetMask(new wxMask(m_icon, transparent));
    if (GetHandle()) PositionWindow();
}

void CBalloonHelpWnd::HideBalloon() {
    m_timer.Stop();
    if (m_watchingMouse) {
        MouseWatch::Remove(this);
        m_watchingMouse = false;
    }
    m_holdsMouse = false;
    if (GetHandle()) Hide();
    if (m_options & BALLOON_DELETE_ON_CLOSE) Destroy();
}

void CBalloonHelpWnd::ShowBalloon() {
    Show();
    SetTimeout(m_timeoutMs);
}

void CBalloonHelpWnd::RequestClose() {
    // Never closed inside the event that asked for it: the window goes once that event is done.
    if (m_closing) return;
    m_closing = true;
    CallAfter(&CBalloonHelpWnd::HideBalloon);
}

bool CBalloonHelpWnd::OnProgramMouse(BalloonMouse event) {
    const wxPoint now = wxGetMousePosition();
    if (!m_closing && BalloonClosesOn(m_options, event, {m_cursorStart.x, m_cursorStart.y}, {now.x, now.y},
                                      m_hoverTolerance))
        RequestClose();
    // Holding the mouse, the balloon takes every button event, as a captured window would.
    return m_holdsMouse && event != BalloonMouse::Move;
}

wxPoint CBalloonHelpWnd::AnchorScreenPoint() const {
    wxWindow* anchor = m_anchorWindow.get();
    return anchor ? anchor->ClientToScreen(m_anchorPoint) : m_anchorPoint;
}

BalloonRect CBalloonHelpWnd::WorkAreaAt(const wxPoint& screenPoint) const {
    int index = wxDisplay::GetFromPoint(screenPoint);
    if (index == wxNOT_FOUND && m_anchorWindow.get()) index = wxDisplay::GetFromWindow(m_anchorWindow.get());
    if (index == wxNOT_FOUND) index = 0;
    const wxRect area = wxDisplay(unsigned(index)).GetClientArea();
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

void CBalloonHelpWnd::PositionWindow() {
    if (!GetHandle()) return;
    const wxPoint anchor = AnchorScreenPoint();
    const BalloonRect workArea = WorkAreaAt(anchor);

    const BalloonSize icon =
        m_icon.IsOk() ? BalloonSize{m_icon.GetWidth(), m_icon.GetHeight()} : BalloonSize{};
    const wxSize title = LabelSize(m_titleLabel, m_titleFont);
    const BalloonSize header = BalloonHeaderSize(icon, {title.x, title.y});
    wxSize content(0, 0);
    if (!m_content.empty()) {
        // Wrap the original text anew: the work area, and with it the width, may have changed.
        m_contentLabel->SetLabelText(m_content);
        m_contentLabel->Wrap(BalloonWrapWidth(workArea));
        content = LabelSize(m_contentLabel, m_contentFont);
    }
    // The title is one line, the message the lines it was wrapped into above.
    NeverWrap(m_titleLabel);
    NeverWrap(m_contentLabel);
    const BalloonSize window = BalloonWindowSize(BalloonClientSize(header, {content.x, content.y}));
    const BalloonLayout layout = PlaceBalloon({anchor.x, anchor.y}, window, workArea);

    SetSize(layout.window.left, layout.window.top, layout.window.Width(), layout.window.Height());
    m_titleLabel->SetSize(layout.client.left + icon.width, layout.client.top, title.x, title.y);
    m_contentLabel->SetSize(layout.client.left, layout.client.top + header.height + 8, content.x, content.y);
    if (!(layout == m_layout) || m_frame.empty()) {
        m_layout = layout;
        const BalloonShape shape(layout);
        wxRegion region;
        for (const BalloonRun& run : shape.Runs())
            region.Union(run.x, run.y, run.length, 1);
        SetShape(region);
        m_frame = shape.FrameRuns();
    }
    Refresh();
}

void CBalloonHelpWnd::WatchAnchorWindow(wxWindow* anchorWindow) {
    for (const wxWeakRef<wxWindow>& area : m_anchorChain)
        if (wxWindow* window = area.get()) window->Unbind(wxEVT_SHOW, &CBalloonHelpWnd::OnAnchorShow, this);
    m_anchorChain.clear();
    // A balloon speaks of a control the user sees: once its page is left, it has nothing to point at.
    for (wxWindow* window = anchorWindow; window && !window->IsTopLevel(); window = window->GetParent()) {
        window->Bind(wxEVT_SHOW, &CBalloonHelpWnd::OnAnchorShow, this);
        m_anchorChain.emplace_back(window);
    }
    wxWindow* owner = anchorWindow ? wxGetTopLevelParent(anchorWindow) : nullptr;
    if (owner == m_watchedOwner.get()) return;
    if (wxWindow* old = m_watchedOwner.get()) {
        old->Unbind(wxEVT_SIZE, &CBalloonHelpWnd::OnOwnerSize, this);
        old->Unbind(wxEVT_MOVE, &CBalloonHelpWnd::OnOwnerMove, this);
    }
    m_watchedOwner = owner;
    if (!owner) return;
    m_ownerPosition = owner->GetScreenPosition();
    owner->Bind(wxEVT_SIZE, &CBalloonHelpWnd::OnOwnerSize, this);
    owner->Bind(wxEVT_MOVE, &CBalloonHelpWnd::OnOwnerMove, this);
}

void CBalloonHelpWnd::OnOwnerSize(wxSizeEvent& event) {
    event.Skip();
    // The dialog lays its controls out in its own size handler; follow the anchor after that.
    CallAfter(&CBalloonHelpWnd::PositionWindow);
}

void CBalloonHelpWnd::OnOwnerMove(wxMoveEvent& event) {
    event.Skip();
    wxWindow* owner = m_watchedOwner.get();
    if (!owner || owner->GetScreenPosition() == m_ownerPosition) return;
    m_ownerPosition = owner->GetScreenPosition();
    // A dialog is dragged by a press on its frame, which the window manager keeps from us; a
    // balloon that closes on left clicks closes as that press would have closed it.
    if (m_options & (BALLOON_CLOSE_ON_LBUTTON_DOWN | BALLOON_CLOSE_ON_LBUTTON_UP))
        RequestClose();
    else
        CallAfter(&CBalloonHelpWnd::PositionWindow);
}

void CBalloonHelpWnd::OnAnchorShow(wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) RequestClose();
}

void CBalloonHelpWnd::OnTimer(wxTimerEvent&) {
    m_timer.Stop();
    RequestClose();
}

void CBalloonHelpWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(m_background));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_textColor));
    for (const BalloonRun& run : m_frame)
        dc.DrawRectangle(run.x, run.y, run.length, 1);
    if (m_icon.IsOk()) dc.DrawBitmap(m_icon, m_layout.client.left, m_layout.client.top, true);
}

void ShowBalloonTip(const wxString& title, const wxString& text, const wxPoint& anchor, const wxArtID& icon,
                    BalloonOptions options, wxWindow* anchorWindow, const wxString& link,
                    unsigned timeoutMs) {
    CBalloonHelpWnd* balloon = new CBalloonHelpWnd;
    if (!icon.empty()) {
        int side = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, anchorWindow);
        if (side <= 0) side = 16;
        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_OTHER, wxSize(side, side));
        balloon->SetIconScaled(bitmap, side, side);
    }
    // Failing, it has shown nothing and watches nothing more than its anchor's dialog: drop it.
    if (!balloon->CreateBalloon(title, text, anchor, options | BALLOON_DELETE_ON_CLOSE, anchorWindow, link,
                                timeoutMs))
        balloon->Destroy();
}

} // namespace qv
