// Opening the 6000 x 4000 photograph in QvMain with "ApplyOnLoad" 0, next to the console's read of
// the same file:
//   BM_FrameOpen     the shown main frame's "Öffnen" through the workspace (the file dialog
//                    answered at once): close of the previous image, ImagePane::Load, the panes'
//                    controls and sizes, zoom 100 %, then the repaint handled (Update) so the
//                    picture is drawn
//   BM_PaneLoad      ImagePane::Load alone: the read, the working view and the optimized copy
//   BM_ConsoleRead   the console's read (LoadFile), the reference: goal BM_FrameOpen <= 1.2 x it
// The photograph is made at first use ($QV_BENCH_DIR/photo24.jpg, see bench_photo.h).
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24" qvmain_open_bench

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_photo.h"
#include "imaging/ximage.h"
#include "optimizer/image_pane.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/main_frame_ui.h"
#include "optimizer/workspace_ui.h"
#include "ui/profile.h"

namespace {

std::string g_photo;

void Settle() {
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
}

// The main frame as the program shows it, with a profile of its own that does not apply on load.
class Frame {
public:
    Frame() {
        char folder[] = "/tmp/qv-open-bench-XXXXXX";
        m_folder = mkdtemp(folder) ? folder : "/tmp";
        m_profile = std::make_unique<qv::CProfile>(m_folder + "/QvMain.conf");
        m_profile->WriteInt("Options", "ApplyOnLoad", 0);
        m_frame = new qv::CQvMainFrame(*m_profile);
        qv::WorkspaceDialogs dialogs;
        dialogs.chooseOpen = [](const qv::OpenRequest&, std::string& path) {
            path = g_photo;
            return true;
        };
        dialogs.ask = [](const std::string&) { return qv::SaveAnswer::No; };
        dialogs.showFailure = [](const std::string& message) {
            std::fprintf(stderr, "%s\n", message.c_str());
        };
        m_frame->Workspace().SetDialogs(dialogs);
        m_frame->RestoreWindowPlacement();
        Settle();
    }
    ~Frame() {
        m_frame->Destroy();
        Settle();
        m_profile.reset();
        std::remove((m_folder + "/QvMain.conf").c_str());
        rmdir(m_folder.c_str());
    }
    qv::CQvMainFrame& Get() { return *m_frame; }

private:
    std::string m_folder;
    std::unique_ptr<qv::CProfile> m_profile;
    qv::CQvMainFrame* m_frame = nullptr;
};

void BM_FrameOpen(benchmark::State& state) {
    Frame frame;
    qv::CWorkspaceWnd& workspace = frame.Get().Workspace();
    for (auto _ : state) {
        if (!workspace.Open()) {
            state.SkipWithError("the open failed");
            break;
        }
        workspace.ImagePaneWindow().Update();
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
}

void BM_PaneLoad(benchmark::State& state) {
    qv::ImagePane pane;
    for (auto _ : state) {
        if (!pane.Load(g_photo).ok()) {
            state.SkipWithError(pane.LastError().c_str());
            break;
        }
        benchmark::DoNotOptimize(pane.ShownImage());
    }
}

void BM_ConsoleRead(benchmark::State& state) {
    for (auto _ : state) {
        CxImage image(FORMAT_UNKNOWN);
        if (!image.LoadFile(g_photo.c_str(), FORMAT_UNKNOWN)) {
            state.SkipWithError(image.LastError());
            break;
        }
        benchmark::DoNotOptimize(image.GetDib());
    }
}

BENCHMARK(BM_ConsoleRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_photo = qv_bench::PhotoPath();
    if (g_photo.empty()) {
        std::fprintf(stderr, "cannot make the photograph\n");
        return 1;
    }
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the open benchmark needs a display\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
