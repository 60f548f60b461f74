/*
 * Drives OutputFolderChoice, the model behind the output folder page's two choices and its folder
 * field, and calls CheckOutputFolder on a real temporary tree. The first test walks the choice
 * from the picker to a picked path and back to the same-folder choice. The second builds a folder
 * whose name holds spaces and an ampersand, a plain file and a read-only folder, then reads the
 * verdict for each.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/test_images.h"
#include "wizard/output_folder.h"

// The output folder page's choices and the check of the chosen folder.
namespace {

using qv::FolderCheck;
using qv::OutputFolderChoice;

TEST(OutputFolderChoice, RadioButtonsAndPicker) {
    OutputFolderChoice choice;
    EXPECT_FALSE(choice.UseChosenFolder());
    EXPECT_EQ(choice.OutputFolder(), "");
    EXPECT_TRUE(choice.ChooseFolder()); // empty field: the picker opens
    EXPECT_TRUE(choice.UseChosenFolder());
    EXPECT_EQ(choice.Check(), FolderCheck::Missing);
    choice.Picked("/srv/out");
    EXPECT_EQ(choice.FolderText(), "/srv/out");
    // A picked path without a trailing slash gets one in OutputFolder, while FolderText keeps the
    // path as picked; the last check shows that a slash already present is not doubled.
    EXPECT_EQ(choice.OutputFolder(), "/srv/out/");
    EXPECT_FALSE(choice.ChooseFolder()); // a text already: no picker
    choice.ChooseSameFolder();
    EXPECT_EQ(choice.FolderText(), "/srv/out");     // kept
    EXPECT_EQ(choice.Check(), FolderCheck::Usable); // never tested then
    // With the same-folder choice on, the kept text is ignored: there is no output folder and the
    // check reports no problem.
    EXPECT_EQ(choice.OutputFolder(), "");
    choice.ChooseFolder();
    choice.SetFolderText("/srv/a b/");
    EXPECT_EQ(choice.OutputFolder(), "/srv/a b/");
}

TEST(OutputFolderChoice, CheckOfTheChosenFolder) {
    const std::string root = qvtest::MakeTempFolder();
    const std::string folder = root + "/a & b c";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string file = root + "/file.txt";
    std::ofstream(file) << "x";
    const std::string locked = root + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    EXPECT_EQ(qv::CheckOutputFolder(folder), FolderCheck::Usable);
    EXPECT_EQ(qv::CheckOutputFolder(folder + "/"), FolderCheck::Usable);
    EXPECT_EQ(qv::CheckOutputFolder(file), FolderCheck::Usable); // a file passes as it is
    EXPECT_EQ(qv::CheckOutputFolder(""), FolderCheck::Missing);
    EXPECT_EQ(qv::CheckOutputFolder(folder + " "), FolderCheck::Missing); // not trimmed
    EXPECT_EQ(qv::CheckOutputFolder(root + "/nothing"), FolderCheck::Missing);
    // Root passes permission checks, so the not-writable verdict is only expected when the test
    // runs as another user.
    if (geteuid() != 0) {
        EXPECT_EQ(qv::CheckOutputFolder(locked), FolderCheck::NotWritable);
    }
    // Gives the locked folder its write bit back before the whole temporary tree is removed.
    chmod(locked.c_str(), 0700);
    qvtest::RemoveTree(root);
}

} // namespace
