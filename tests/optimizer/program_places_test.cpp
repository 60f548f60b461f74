/*
 * Checks where the batch wizard program is looked up and what the program folder looks like, using
 * a temporary folder whose name contains spaces and ends with a slash.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "optimizer/program_places.h"
#include "support/test_images.h"

// Where the optimizer finds the batch wizard and the help page, and how it starts a program.
namespace {

struct ProgramPlaces : testing::Test {
    void SetUp() override {
        root = qvtest::MakeTempFolder();
        ASSERT_FALSE(root.empty());
        // The trailing slash matters: results are compared with folder plus the program name, with
        // no separator added.
        folder = root + "/mit Leer zeichen/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    void TearDown() override { qvtest::RemoveTree(root); }
    void Touch(const std::string& path, mode_t mode) {
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), mode);
    }
    std::string root, folder;
};

TEST_F(ProgramPlaces, WizardBesideTheProgramElseOnPath) {
    // Without a runnable file beside the program, the bare name is returned so the search falls to
    // PATH.
    EXPECT_EQ(qv::BatchWizardProgram(folder), "QvWizard");
    Touch(folder + "QvWizard", 0600);
    EXPECT_EQ(qv::BatchWizardProgram(folder), "QvWizard") << "a file that may not be run";
    chmod((folder + "QvWizard").c_str(), 0700);
    EXPECT_EQ(qv::BatchWizardProgram(folder), folder + "QvWizard");
    EXPECT_EQ(qv::BatchWizardProgram(""), "QvWizard");
}

TEST_F(ProgramPlaces, TheProgramFolderAndTheHomePage) {
    EXPECT_NE(qv::ProgramFolder().find('/'), std::string::npos);
    EXPECT_EQ(qv::ProgramFolder().back(), '/');
    EXPECT_EQ(std::string(qv::kHomePageAddress), "https://www.velbrook.example/");
}

} // namespace
