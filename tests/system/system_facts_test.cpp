/*
 * Compares the memory, disk-space, temporary-folder and kernel-name helpers with the system calls
 * and environment they rest on: sysinfo, statvfs, the TMPDIR variable and uname.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string>

#include "system/disk_space.h"
#include "system/kernel_name.h"
#include "system/memory_status.h"
#include "system/temp_folder.h"

namespace {

// Memory in 64 bits: this machine may hold more than 4 GiB, and none of it is cut.
TEST(MemoryStatus, FiguresInFullBytes) {
    qv::MemoryStatus status;
    ASSERT_TRUE(qv::ReadMemoryStatus(status));
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // sysinfo reports counts in units of mem_unit. Widening to 64 bits before multiplying keeps
    // totals above 4 GiB whole.
    EXPECT_EQ(status.totalPhysical, uint64_t(info.totalram) * info.mem_unit);
    EXPECT_EQ(status.totalSwap, uint64_t(info.totalswap) * info.mem_unit);
    EXPECT_GT(status.availablePhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_LE(status.availableSwap, status.totalSwap);
    EXPECT_LE(status.availableVirtual, status.totalVirtual);
}

class TempFolderTest : public testing::Test {
protected:
    // TMPDIR is process-wide, so the fixture saves it here and TearDown restores or removes it for
    // the tests that follow.
    void SetUp() override {
        const char* saved = std::getenv("TMPDIR");
        m_had = saved != nullptr;
        if (saved) m_saved = saved;
    }
    void TearDown() override {
        if (m_had)
            setenv("TMPDIR", m_saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    bool m_had = false;
    std::string m_saved;
};

TEST_F(TempFolderTest, FromTheEnvironmentElseTmp) {
    setenv("TMPDIR", "/var/tmp/quorvane", 1);
    // A missing trailing slash is added and an existing one kept. An empty or unset TMPDIR falls
    // back to /tmp/.
    EXPECT_EQ(qv::TempFolder(), "/var/tmp/quorvane/");
    setenv("TMPDIR", "/scratch/", 1);
    EXPECT_EQ(qv::TempFolder(), "/scratch/");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(qv::TempFolder(), "/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(qv::TempFolder(), "/tmp/");
}

TEST(DiskSpace, FreeBytesOfTheFolder) {
    qv::DiskSpace space;
    ASSERT_TRUE(qv::ReadDiskSpace(".", space));
    struct statvfs info {};
    ASSERT_EQ(statvfs(".", &info), 0);
    EXPECT_LE(space.userFreeBytes, space.freeBytes);
    // Free space is counted in whole fragments of f_frsize bytes. A failed read leaves the byte
    // counts at zero.
    EXPECT_EQ(space.freeBytes % info.f_frsize, 0u);

    qv::DiskSpace missing;
    EXPECT_FALSE(qv::ReadDiskSpace("/no/such/folder/here", missing));
    EXPECT_EQ(missing.freeBytes, 0u);
}

TEST(KernelName, NameAndRelease) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(qv::KernelNameAndRelease(), std::string(names.sysname) + " " + names.release);
}

} // namespace
