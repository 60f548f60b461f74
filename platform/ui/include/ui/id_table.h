#pragma once

// The programs' own command and control ids as window ids. The numbers the programs use lie in
// three blocks, and wx wants its ids below 0x7FFF and keeps 4999..5999 for its standard ids:
//   controls 3..4998 stay as they are;
//   1 (OK) and 2 (Cancel) become wx's own OK and Cancel, so that Enter and Escape work as in
//   every dialog;
//   -1 (a control nobody addresses) becomes wxID_ANY;
//   commands 0x8000..0x8FFF move to 0x6000..0x6FFF;
//   framework commands 0xE000..0xEFFE (open, save, exit, bars) move to 0x7000..0x7FFE.
// Free of wx (the two standard ids are wx's fixed numbers), so that its tests need no display.
namespace qv {

constexpr int kWxIdOk = 5100;     // wxID_OK
constexpr int kWxIdCancel = 5101; // wxID_CANCEL
constexpr int kWxIdAny = -1;      // wxID_ANY
constexpr int kNoWindowId = 0;    // no mapping: the number lies outside every block

constexpr int kControlIdLast = 4998;
constexpr int kCommandIdFirst = 0x8000, kCommandIdLast = 0x8FFF, kCommandWxFirst = 0x6000;
constexpr int kFrameworkIdFirst = 0xE000, kFrameworkIdLast = 0xEFFE, kFrameworkWxFirst = 0x7000;

// The window id of one of the programs' ids; kNoWindowId for a number outside the blocks.
constexpr int ToWindowId(int id) {
    if (id == -1) return kWxIdAny;
    if (id == 1) return kWxIdOk;
    if (id == 2) return kWxIdCancel;
    if (id >= 3 && id <= kControlIdLast) return id;
    if (id >= kCommandIdFirst && id <= kCommandIdLast) return id - kCommandIdFirst + kCommandWxFirst;
    if (id >= kFrameworkIdFirst && id <= kFrameworkIdLast) return id - kFrameworkIdFirst + kFrameworkWxFirst;
    return kNoWindowId;
}

// The programs' id behind a window id; kNoWindowId for a window id that no program id gives.
constexpr int FromWindowId(int windowId) {
    if (windowId == kWxIdAny) return -1;
    if (windowId == kWxIdOk) return 1;
    if (windowId == kWxIdCancel) return 2;
    if (windowId >= 3 && windowId <= kControlIdLast) return windowId;
    constexpr int commandCount = kCommandIdLast - kCommandIdFirst;
    if (windowId >= kCommandWxFirst && windowId <= kCommandWxFirst + commandCount)
        return windowId - kCommandWxFirst + kCommandIdFirst;
    constexpr int frameworkCount = kFrameworkIdLast - kFrameworkIdFirst;
    if (windowId >= kFrameworkWxFirst && windowId <= kFrameworkWxFirst + frameworkCount)
        return windowId - kFrameworkWxFirst + kFrameworkIdFirst;
    return kNoWindowId;
}

static_assert(ToWindowId(57601) == 0x7101 && FromWindowId(0x7101) == 57601, "open keeps its place");
static_assert(ToWindowId(kFrameworkIdLast) < 0x7FFF, "below wx's limit");

} // namespace qv
