/*
 * Checks that qv::RunInputs recognises a run's inputs by the file they name rather than by how the
 * path is spelt. A hard link, a symlink and a path through "sub/.." count as held. Other files, a
 * directory, a missing input, a path not yet written and null do not.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/run_inputs.h"
#include "support/test_images.h"

namespace {

// A run over a.png and b.gif in a folder that also holds links to them and a file of no run.
class RunInputsTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        for (const char* name : {"a.png", "b.gif", "other.png"})
            ASSERT_TRUE(qvtest::WriteWholeFile(m_folder + "/" + name, {1}));
        // hard.png shares a.png's file, and soft.gif is a relative symlink resolved from the
        // folder.
        ASSERT_EQ(link((m_folder + "/a.png").c_str(), (m_folder + "/hard.png").c_str()), 0);
        ASSERT_EQ(symlink("b.gif", (m_folder + "/soft.gif").c_str()), 0);
        ASSERT_EQ(mkdir((m_folder + "/sub").c_str(), 0700), 0);
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string m_folder;
};

TEST_F(RunInputsTest, KnowsTheInputsHoweverTheirPathIsSpelt) {
    // missing.jpg is passed as an input but does not exist, and the cases below expect it never to
    // be held.
    const qv::RunInputs inputs({m_folder + "/a.png", m_folder + "/b.gif", m_folder + "/missing.jpg"});
    struct Case {
        const char* path;
        bool held;
    } cases[] = {
        {"/a.png", true},
        {"/sub/../b.gif", true},
        {"/hard.png", true},
        {"/soft.gif", true},
        {"/other.png", false},
        {"/missing.jpg", false},
        {"/not-yet-written.png", false},
        {"/sub", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inputs.Holds((m_folder + c.path).c_str()), c.held) << c.path;
    EXPECT_FALSE(inputs.Holds(nullptr));
    // A default-constructed RunInputs holds nothing.
    EXPECT_FALSE(qv::RunInputs().Holds((m_folder + "/a.png").c_str()));
}

} // namespace
