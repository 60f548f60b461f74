/*
 * Checks BuildReadySentence, which turns the wizard's ReadyChoices into the German sentence shown
 * on the ready page. It compares whole sentences for one set of choices per format and folder
 * option, then looks only at the color clause.
 */
#include <gtest/gtest.h>

#include "wizard/ready_sentence.h"

// The ready page's sentence for each combination of choices.
namespace {

using qv::ReadyChoices;

// Fixes quality 60, 256 colors and diffusion on, so each case changes only the fields it tests.
ReadyChoices Choices(int files, int format, const char* name) {
    ReadyChoices c;
    c.files = files;
    c.formatIndex = format;
    c.formatName = name;
    c.quality = 60;
    c.colors = 256;
    c.diffusion = true;
    return c;
}

TEST(ReadySentence, EachFormatFolderAndOverwrite) {
    struct Case {
        ReadyChoices choices;
        const char* text;
    };
    ReadyChoices png8 = Choices(12, 2, "PNG-8");
    png8.chosenFolder = true;
    png8.folderText = "/srv/Web";
    png8.overwrite = true;
    ReadyChoices gif = Choices(2, 4, "GIF");
    gif.diffusion = false;
    gif.colors = 1000;
    ReadyChoices j2k = Choices(0, 1, "JPEG2000");
    j2k.quality = 150;
    j2k.chosenFolder = true;
    j2k.folderText = " /tmp/a & b/ ";
    ReadyChoices hidden = Choices(1, 0, "JPEG");
    hidden.folderText = "/not/shown";
    ReadyChoices none = Choices(5, -1, "");
    // Indexes 2 and 4 get the color and dithering clause, 0 and 1 the quality level, and 3 and -1
    // neither. One file reads "Datei" and zero reads "Dateien". The folder text appears only when
    // chosenFolder is set, and it is copied untrimmed. A quality of 150 is printed as given, and
    // an empty format name leaves "Zielformat ." behind.
    const Case cases[] = {
        {Choices(1, 0, "JPEG"), "1 Datei ausgewählt. Zielformat JPEG, Qualitätsstufe 60. Schreibe in "
                                "Originalordner; Zum Überschreiben Nachfragen."},
        {png8, "12 Dateien ausgewählt. Zielformat PNG-8, 256 Farben, Dithering Diffusion. Schreibe in "
               "Zielordner /srv/Web; "
               "überschreiben ohne Meldung."},
        {Choices(3, 3, "PNG-24"), "3 Dateien ausgewählt. Zielformat PNG-24. Schreibe in Originalordner; Zum "
                                  "Überschreiben Nachfragen."},
        {gif,
         "2 Dateien ausgewählt. Zielformat GIF, 256 Farben, kein Dithering. Schreibe in Originalordner; Zum "
         "Überschreiben Nachfragen."},
        {j2k, "0 Dateien ausgewählt. Zielformat JPEG2000, Qualitätsstufe 150. Schreibe in Zielordner  /tmp/a "
              "& b/ ; "
              "Zum Überschreiben Nachfragen."},
        {hidden, "1 Datei ausgewählt. Zielformat JPEG, Qualitätsstufe 60. Schreibe in Originalordner; Zum "
                 "Überschreiben "
                 "Nachfragen."},
        {none,
         "5 Dateien ausgewählt. Zielformat . Schreibe in Originalordner; Zum Überschreiben Nachfragen."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::BuildReadySentence(c.choices), c.text);
}

// 1, 1000, 0 and -5 all come out as 256 colors, while 16 is printed as it stands.
TEST(ReadySentence, ColorCountsOutsideTheRangeSay256) {
    for (int colors : {1, 1000, 0, -5}) {
        ReadyChoices c = Choices(1, 2, "PNG-8");
        c.colors = colors;
        EXPECT_NE(qv::BuildReadySentence(c).find(", 256 Farben,"), std::string::npos) << colors;
    }
    ReadyChoices c = Choices(1, 4, "GIF");
    c.colors = 16;
    EXPECT_NE(qv::BuildReadySentence(c).find(", 16 Farben,"), std::string::npos);
}

} // namespace
