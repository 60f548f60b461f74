#pragma once

// The optimizer's menu and toolbar commands by their program ids (ui/id_table.h turns each into a
// window id).
namespace qv::cmd {

constexpr int kFileOpen = 57601;
constexpr int kFileClose = 57602;
constexpr int kFileSaveAs = 57603;
constexpr int kAppExit = 57665;
constexpr int kViewToolBar = 59392;
constexpr int kViewStatusBar = 59393;
constexpr int kZoomFit = 32787;
constexpr int kZoomAlwaysFit = 32801;
constexpr int kZoomActualPixels = 32814;
constexpr int kBatchWizard = 32813;
constexpr int kOptions = 32819;
constexpr int kSoftwareUpdate = 32820;
constexpr int kHelpTopics = 32774;
constexpr int kHomepage = 32807;
constexpr int kAbout = 32773;

// The frame's child windows.
constexpr int kWorkspaceId = 59648;
constexpr int kImagePaneId = 100;
constexpr int kSettingsPaneId = 101;

} // namespace qv::cmd
