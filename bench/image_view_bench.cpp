// Repaints of the image view showing the 6000 x 4000 photograph in a 1280 x 1024 window, at
// 10 %, 100 %, 333 % and 1000 %, centred:
//   BM_ViewRender/<zoom>/<bits>   Render into a wxMemoryDC on a bitmap of the client size: the
//                                 work of one paint (the part outside the picture, the visible
//                                 part converted and scaled), for the 24-bit photograph and its
//                                 PNG-8 (8-bit palette) form
//   BM_ViewPaint/<zoom>/<bits>    a real paint of the shown window: Refresh and Update, which
//                                 delivers the paint event at once; the paints counter confirms it
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" image_view_bench

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_photo.h"
#include "core/quantize_to_palette.h"
#include "imaging/ximage.h"
#include "ui/image_view.h"

namespace {

constexpr int kViewWidth = 1280, kViewHeight = 1024;

struct Pictures {
    CxImage photo{FORMAT_UNKNOWN};
    CxImage palette{FORMAT_UNKNOWN};
};

Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

// The shown frame holding the view at the window size, made once.
class ViewWindow {
public:
    ViewWindow() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "View", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
        m_view = new qv::CImageView(m_frame, wxID_ANY);
        m_view->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            m_paintedArea += m_view->GetUpdateRegion().GetBox().GetWidth() *
                             double(m_view->GetUpdateRegion().GetBox().GetHeight());
            event.Skip();
        });
        m_frame->SetClientSize(kViewWidth, kViewHeight);
        m_frame->Show();
        for (int i = 0; i < 500 && m_view->GetSize() != wxSize(kViewWidth, kViewHeight); ++i)
            Settle();
    }
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(2);
        }
    }
    qv::CImageView& View() { return *m_view; }
    long Paints() const { return m_paints; }
    double PaintedArea() const { return m_paintedArea; }

private:
    wxFrame* m_frame = nullptr;
    qv::CImageView* m_view = nullptr;
    long m_paints = 0;
    double m_paintedArea = 0;
};

ViewWindow& TheWindow() {
    static ViewWindow* window = new ViewWindow; // lives until the display goes
    return *window;
}

// Shows the picture at the level, centred; false (and the reason given) when it cannot.
bool Prepare(benchmark::State& state, qv::CImageView& view) {
    const CxImage& picture = state.range(1) == 8 ? ThePictures().palette : ThePictures().photo;
    if (!view.SetImage(&picture)) {
        state.SkipWithError("no picture");
        return false;
    }
    view.SetZoomLevel(int(state.range(0)), qv::ZOOM_ANCHOR_CENTER);
    TheWindow().Settle();
    if (view.GetZoomLevel() != state.range(0)) {
        state.SkipWithError("zoom level refused");
        return false;
    }
    const wxSize client = view.GetClientSize();
    char label[64];
    std::snprintf(label, sizeof label, "client %dx%d", client.x, client.y);
    state.SetLabel(label);
    return true;
}

void BM_ViewRender(benchmark::State& state) {
    qv::CImageView& view = TheWindow().View();
    if (!Prepare(state, view)) return;
    const wxSize size = view.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        view.Render(dc, wxRect(size));
}

void BM_ViewPaint(benchmark::State& state) {
    ViewWindow& window = TheWindow();
    qv::CImageView& view = window.View();
    if (!Prepare(state, view)) return;
    const long before = window.Paints();
    const double areaBefore = window.PaintedArea();
    for (auto _ : state) {
        view.Refresh();
        view.Update();
    }
    state.counters["paints_per_iteration"] = double(window.Paints() - before) / double(state.iterations());
    state.counters["painted_pixels"] = (window.PaintedArea() - areaBefore) / double(state.iterations());
}

void Levels(benchmark::internal::Benchmark* b) {
    b->ArgNames({"zoom", "bits"});
    for (int bits : {24, 8})
        for (int zoom : {10, 100, 333, 1000})
            b->Args({zoom, bits});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_ViewRender)->Apply(Levels);
BENCHMARK(BM_ViewPaint)->Apply(Levels);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string photo = qv_bench::PhotoPath();
    Pictures& pictures = ThePictures();
    if (photo.empty() || !pictures.photo.LoadFile(photo.c_str(), FORMAT_UNKNOWN) ||
        !pictures.palette.CopyFrom(pictures.photo) || !qv::QuantizeToPalette(pictures.palette, 256, true)) {
        std::fprintf(stderr, "cannot make the pictures\n");
        return 1;
    }
    // The programs show the view with bars that take client space.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the view benchmark needs a display\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
