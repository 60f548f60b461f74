#include "core/file_batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>

#include "imaging/picture_hook.h"
#include "imaging/ximage.h"
#include "support/test_images.h"

namespace {

qv::FileBatchLimits Limits(unsigned threads, uint64_t budget = uint64_t(1) << 40) {
    qv::FileBatchLimits limits;
    limits.threads = threads;
    limits.memoryBudget = budget;
    limits.framesPerPicture = 1.0;
    limits.lookahead = 4;
    return limits;
}

TEST(FileBatch, EveryFileRunsOnceAndWaitsForTheEarlierFileItShares) {
    // Files 3, 4 and 9 wait for 1, 3 and 0; each must start only after that one was released.
    std::vector<long> after(12, -1);
    after[3] = 1;
    after[4] = 3;
    after[9] = 0;
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        std::mutex mutex;
        std::vector<int> runs(after.size(), 0);
        std::vector<char> released(after.size(), 0);
        std::vector<char> startedTooEarly(after.size(), 0);
        {
            qv::FileBatch batch(after, Limits(threads), [&](size_t i) {
                std::lock_guard<std::mutex> lock(mutex);
                ++runs[i];
                if (after[i] >= 0 && !released[size_t(after[i])]) startedTooEarly[i] = 1;
            });
            for (size_t i = 0; i < after.size(); ++i) {
                batch.WaitDone(i);
                std::lock_guard<std::mutex> lock(mutex);
                EXPECT_EQ(runs[i], 1) << i;
                released[i] = 1;
                batch.Release(i); // after the mark: a file may start as soon as it is released
            }
        }
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(runs[i], 1) << i;
            EXPECT_FALSE(startedTooEarly[i]) << i;
        }
    }
}

TEST(FileBatch, NoFileStartsFurtherThanTheLookaheadPastTheReleasedOnes) {
    std::atomic<size_t> highest{0};
    std::vector<long> after(40, -1);
    qv::FileBatch batch(after, Limits(8), [&](size_t i) {
        size_t seen = highest.load();
        while (i > seen && !highest.compare_exchange_weak(seen, i)) {
        }
    });
    batch.WaitDone(0);
    batch.WaitDone(1);
    usleep(20000);                 // give the workers every chance to run ahead
    EXPECT_LT(highest.load(), 4u); // nothing released: files 0 to 3 only
    batch.Release(0);
    batch.Release(1);
    for (size_t i = 2; i < after.size(); ++i) {
        batch.WaitDone(i);
        batch.Release(i);
    }
    EXPECT_EQ(highest.load(), after.size() - 1);
}

TEST(FileBatch, PicturesInWorkStayWithinTheMemoryBudget) {
    // Pictures of 1000 x 1000 count 3 MB each; the budget holds two, one of 3000 x 1000 is
    // larger than all of it and runs alone.
    std::mutex mutex;
    uint64_t inWork = 0, most = 0;
    bool overBudget = false;
    const uint64_t budget = 6000000;
    std::vector<long> after(16, -1);
    qv::FileBatch batch(after, Limits(8, budget), [&](size_t i) {
        CxImage image(FORMAT_UNKNOWN);
        const int32_t width = i == 5 ? 3000 : 1000;
        ASSERT_TRUE(image.Create(width, 1000, 24, FORMAT_BMP));
        ASSERT_TRUE(image.Create(width, 1000, 8, FORMAT_BMP)); // a second picture of the file counts no more
        const uint64_t cost = uint64_t(width) * 1000 * 3;
        {
            std::lock_guard<std::mutex> lock(mutex);
            inWork += cost;
            most = std::max(most, inWork);
            if (inWork > budget && inWork != cost) overBudget = true;
        }
        usleep(2000);
        std::lock_guard<std::mutex> lock(mutex);
        inWork -= cost;
    });
    for (size_t i = 0; i < after.size(); ++i) {
        batch.WaitDone(i);
        batch.Release(i);
    }
    EXPECT_FALSE(overBudget);
    EXPECT_LE(most, 9000000u);
}

TEST(FileBatch, GivenUpFilesStartNoMoreAndTheirPicturesWaitingForMemoryAreRefused) {
    // The budget holds one picture of 1000 x 1000. File 0 holds it while files 1 to 3 come to
    // the memory gate; then every file from 2 on is given up.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, go = false;
    size_t atTheGate = 0;
    std::vector<int> runs(8, 0);
    std::vector<char> made(8, 0), givenUp(8, 0);
    {
        qv::FileBatch batch(std::vector<long>(8, -1), Limits(4, 4000000), [&](size_t i) {
            {
                // Files 1 to 3 ask for their pictures only once file 0 holds its own: a file that
                // came to the gate first would otherwise take the room.
                std::unique_lock<std::mutex> lock(mutex);
                ++runs[i];
                if (i > 0) {
                    changed.wait(lock, [&] { return holding; });
                    ++atTheGate;
                }
                changed.notify_all();
            }
            CxImage image(FORMAT_UNKNOWN);
            const bool created = image.Create(1000, 1000, 24, FORMAT_BMP);
            std::unique_lock<std::mutex> lock(mutex);
            made[i] = created;
            if (i == 0) {
                holding = true;
                changed.notify_all();
                changed.wait(lock, [&] { return go; });
            }
            givenUp[i] = qv::FileBatch::GivenUp();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return holding && atTheGate == 3; });
        }
        batch.GiveUpFrom(2);
        {
            std::lock_guard<std::mutex> lock(mutex);
            go = true;
            changed.notify_all();
        }
        for (size_t i : {0u, 1u}) {
            batch.WaitDone(i);
            batch.Release(i);
        }
    }
    EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(made, (std::vector<char>{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(givenUp, (std::vector<char>{0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(qv::FileBatch::GivenUp()); // outside a worker
}

TEST(FileBatch, KeysJoinFilesThatTouchTheSamePath) {
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(symlink(folder.c_str(), (folder + "/link").c_str()), 0);
    std::ofstream(folder + "/a.png") << "x";
    ASSERT_EQ(link((folder + "/a.png").c_str(), (folder + "/hard.bin").c_str()), 0);
    const auto keys = [&](std::initializer_list<std::string> paths) {
        std::vector<std::string> all;
        for (const std::string& path : paths)
            for (std::string& key : qv::PathKeys(path))
                all.push_back(std::move(key));
        return all;
    };
    const std::vector<long> after = qv::EarlierSharers({
        keys({folder + "/a.jpg", folder + "/a.png"}),      // 0
        keys({folder + "/b.jpg", folder + "/b.png"}),      // 1: shares nothing
        keys({folder + "/link/A.PNG", folder + "/x.gif"}), // 2: a.png by the link and letter case
        keys({folder + "/hard.bin", folder + "/y.gif"}),   // 3: a.png by its inode
        keys({folder + "/c.bmp", folder + "/B.png"}),      // 4: file 1's output
        keys({folder + "/d.bmp", folder + "/link/x.gif"}), // 5: file 2's output
    });
    EXPECT_EQ(after, (std::vector<long>{-1, -1, 0, 0, 1, 2}));
    qvtest::RemoveTree(folder);
}

} // namespace
