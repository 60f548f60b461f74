// The About sheet's facts as this system reports them.
#include <optional>

#include "core/file_version_info.h"
#include "core/module_path.h"
#include "optimizer/about_facts.h"
#include "system/cpu_info.h"
#include "system/disk_space.h"
#include "system/kernel_name.h"
#include "system/memory_status.h"
#include "system/temp_folder.h"

namespace qv {

namespace {

// The product version in the running program's own file; none when the file carries no record.
std::optional<std::string> RunningProgramVersion() {
    char path[kModulePathBufferSize];
    if (GetModuleLongPath(path, sizeof(path)) == 0) return std::nullopt;
    CFileVersionInfo info;
    if (!info.Open(path)) return std::nullopt;
    std::string text = info.GetVersionText();
    info.Close();
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

AboutFacts AboutFactsFromSystem() {
    AboutFacts facts;
    OsVersionRecord record;
    if (COsVersionInfo::ReadVersion(record)) {
        facts.version = record;
        facts.platformName = COsVersionInfo::PlatformName(record);
    }
    // No Windows release: the kernel names the system instead.
    if (facts.platformName.empty()) facts.platformName = KernelNameAndRelease();
    facts.tempFolder = TempFolder();

    MemoryStatus memory;
    ReadMemoryStatus(memory);
    facts.totalPhysical = memory.totalPhysical;
    facts.availablePhysical = memory.availablePhysical;
    facts.totalSwap = memory.totalSwap;
    facts.availableSwap = memory.availableSwap;
    facts.totalVirtual = memory.totalVirtual;
    facts.availableVirtual = memory.availableVirtual;

    // The file system of the working folder; it always tells the user's share as well.
    facts.hasUserDiskFigure = true;
    DiskSpace disk;
    if (ReadDiskSpace(".", disk)) {
        facts.diskFree = disk.freeBytes;
        facts.diskUserFree = disk.userFreeBytes;
    }
    facts.processor = CCpuInfo().GetName();
    facts.programVersion = RunningProgramVersion();
    return facts;
}

} // namespace qv
