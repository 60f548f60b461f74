/*
 * Tests the display-mode logic that needs no window: the label texts for a mode, how
 * BuildModeChoice filters, orders and recommends modes, the table that turns a display-change
 * result into a message, icon and go-on flag, and RunDisplayDepthStep driving its ask, change and
 * tell callbacks. Lambdas script the dialog and the display, so no wx is involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/display_modes.h"
#include "optimizer/optimizer_texts.h"

namespace {

using qv::DisplayMode;

// Width and height default to 800 x 600 so that most cases vary only depth and frequency.
DisplayMode M(uint32_t bits, uint32_t hertz, uint32_t w = 800, uint32_t h = 600) {
    return {w, h, bits, hertz};
}

TEST(DisplayModeTexts, ModeAndValueTexts) {
    // After the depth comes one space, then the frequency padded to three characters. So 60 gets
    // two spaces, 0 gets three, and 100 and 1200 get one.
    EXPECT_EQ(qv::ModeText(M(16, 60)), "800 x 600, 16-Bit  60 Hertz");
    EXPECT_EQ(qv::ModeText(M(16, 100)), "800 x 600, 16-Bit 100 Hertz");
    EXPECT_EQ(qv::ModeText(M(32, 1200, 1920, 1080)), "1920 x 1080, 32-Bit 1200 Hertz");
    EXPECT_EQ(qv::ModeText(M(24, 0)), "800 x 600, 24-Bit   0 Hertz");
    const qv::ModeValueTexts texts = qv::ValueTexts(M(8, 75));
    EXPECT_EQ(texts.width, "800 Pixel");
    EXPECT_EQ(texts.height, "600 Pixel");
    EXPECT_EQ(texts.depth, "8-Bit");
    EXPECT_EQ(texts.frequency, "75 Hertz");
    EXPECT_EQ(qv::DepthMessage(8),
              "Ihr Computer läuft z.Zt. im 8-Bit Farbmodus. Zur korrekten Anzeige benötigt das "
              "Programm jedoch mehr als 256 Farben.");
}

TEST(DisplayModeChoice, RecommendedModeAndSelection) {
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        DisplayMode recommended;
    };
    const Case cases[] = {
        // More bits win; at equal bits the highest frequency up to the current one.
        {"up to the current frequency", {M(16, 60), M(16, 75), M(16, 85), M(32, 60), M(32, 75)}, M(32, 75)},
        // More bits win whatever the frequency, and later modes of those bits have lower ones.
        {"more bits at any frequency", {M(16, 60), M(16, 75), M(32, 85), M(32, 60), M(32, 75)}, M(32, 85)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Traced for the second case: 32/85 takes over from the 16-bit modes by its bits alone.
        // 32/60 and 32/75 are below 85, so neither replaces it, even though 75 equals the current
        // frequency.
        const qv::ModeChoice choice = qv::BuildModeChoice(M(8, 75), c.modes);
        EXPECT_EQ(choice.recommended, c.recommended);
        // selected must be a valid index, and it must point at the recommended mode in both the
        // modes list and the texts list.
        ASSERT_GE(choice.selected, 0);
        EXPECT_EQ(choice.modes[size_t(choice.selected)], c.recommended);
        EXPECT_EQ(choice.texts[size_t(choice.selected)], qv::ModeText(c.recommended));
    }
}

// Only the current size with more than 8 bits is offered, in text order.
TEST(DisplayModeChoice, OfferedModesInListOrder) {
    // Dropped are the 8-bit and 4-bit modes, 1024 x 768 and 800 x 601. The rest follow their
    // texts' order, where the padding puts "  60" before " 100".
    const std::vector<DisplayMode> modes = {
        M(32, 75), M(16, 100), M(8, 75), M(4, 60), M(32, 75, 1024, 768), M(16, 60), M(24, 85, 800, 601)};
    const qv::ModeChoice choice = qv::BuildModeChoice(M(8, 75), modes);
    EXPECT_EQ(choice.texts,
              (std::vector<std::string>{"800 x 600, 16-Bit  60 Hertz", "800 x 600, 16-Bit 100 Hertz",
                                        "800 x 600, 32-Bit  75 Hertz"}));
    EXPECT_EQ(choice.modes, (std::vector<DisplayMode>{M(16, 60), M(16, 100), M(32, 75)}));
    // Index 2 is the only 32-bit mode, so it wins on bits.
    EXPECT_EQ(choice.selected, 2);
}

TEST(DisplayModeChoice, NothingOffered) {
    // The 8-bit mode has too few bits and the 32-bit one has the wrong size, so nothing remains.
    // selected is then -1 and recommended is a zeroed mode whose labels read zeros.
    const qv::ModeChoice choice = qv::BuildModeChoice(M(8, 75), {M(8, 60), M(32, 60, 640, 480)});
    EXPECT_TRUE(choice.modes.empty());
    EXPECT_EQ(choice.selected, -1);
    EXPECT_EQ(choice.recommended, DisplayMode{});
    const qv::ModeValueTexts zeros = qv::ValueTexts(choice.recommended);
    EXPECT_EQ(zeros.width + "|" + zeros.height + "|" + zeros.depth + "|" + zeros.frequency,
              "0 Pixel|0 Pixel|0-Bit|0 Hertz");
}

TEST(DisplayChange, StartUpTable) {
    using I = qv::DisplayChangeIcon;
    struct Row {
        int result, message;
        I icon;
        bool goOn;
    };
    // Results missing from the table, here -3 and 7, give no message and no icon and go on, just
    // like 0.
    const Row rows[] = {{0, 0, I::None, true},        {1, 32816, I::Information, false},
                        {-4, 32817, I::Error, false}, {-5, 32818, I::Error, true},
                        {-1, 32819, I::Error, false}, {-2, 32820, I::Error, false},
                        {-3, 0, I::None, true},       {7, 0, I::None, true}};
    for (const Row& row : rows) {
        const qv::DisplayChangeOutcome outcome = qv::OutcomeOfDisplayChange(row.result);
        EXPECT_EQ(outcome.messageId, row.message) << row.result;
        EXPECT_EQ(outcome.icon, row.icon) << row.result;
        EXPECT_EQ(outcome.goOn, row.goOn) << row.result;
    }
    EXPECT_EQ(qv::OptimizerText(32815), "Auflösung ändern");
    EXPECT_EQ(qv::OptimizerText(32818), "Ein ungültiger Parameter ist eigegegangen.  Dieser kann eine "
                                        "ungültige Flag oder eine Kombination von Flags beinhalten.");
    EXPECT_EQ(qv::OptimizerText(32817), "Ein ungültiges Set von Flags ist eingegegangen.");
    // A display that keeps its depth refuses: its message, then on in the present mode.
    EXPECT_EQ(qv::DisplayChangeResultFor(false), qv::kDisplayChangeBadParam);
    EXPECT_EQ(qv::DisplayChangeResultFor(true), qv::kDisplayChangeSuccessful);
}

// The depth step of start-up with a scripted dialog and display.
TEST(DisplayChange, DepthStepRoads) {
    struct Road {
        const char* name;
        int bits;
        bool cancel;
        std::optional<DisplayMode> chosen;
        int result;
        bool goOn;
        int asked, changed;
        int told;
    };
    // Depths of 0 and above 8 skip the dialog, while 4 and 8 ask. Cancel stops without a change. A
    // missing mode goes on unchanged. Otherwise the change result decides, and its message id
    // reaches tell.
    const Road roads[] = {
        {"deep display", 24, false, M(32, 75), 0, true, 0, 0, 0},
        {"depth unknown", 0, false, M(32, 75), 0, true, 0, 0, 0},
        {"cancel", 8, true, std::nullopt, 0, false, 1, 0, 0},
        {"no mode", 8, false, std::nullopt, 0, true, 1, 0, 0},
        {"refused", 8, false, M(32, 75), -5, true, 1, 1, 32818},
        {"restart", 4, false, M(32, 75), 1, false, 1, 1, 32816},
        {"switched", 8, false, M(32, 75), 0, true, 1, 1, 0},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // told stays 0 both when tell is never called and when it receives message 0, so the
        // switched road cannot tell these apart.
        int asked = 0, changed = 0, told = 0;
        qv::DisplayDepthStep step;
        step.ask = [&](bool& cancelled) {
            ++asked;
            cancelled = road.cancel;
            return road.chosen;
        };
        // Each callback captures the current road by reference. change checks that it receives
        // exactly the chosen mode.
        step.change = [&](const DisplayMode& mode) {
            ++changed;
            // This runs only on roads that have a chosen mode; the expected counts require change
            // to run once there and never elsewhere.
            EXPECT_EQ(mode, *road.chosen);
            return road.result;
        };
        step.tell = [&](const qv::DisplayChangeOutcome& outcome) { told = outcome.messageId; };
        EXPECT_EQ(qv::RunDisplayDepthStep(road.bits, step), road.goOn);
        EXPECT_EQ(asked, road.asked);
        EXPECT_EQ(changed, road.changed);
        EXPECT_EQ(told, road.told);
    }
}

} // namespace
