// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help library format: what a valid library reads as, and which faults
// make a library broken.
#include "platform/win/help/help_library.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <random>
#include <string>

#include "resources/program_tables.h"
#include "tests/support/temp_dir.h"

namespace {

// Feeds the help library parser with texts built in memory and with files, and checks the reported
// problem against the panels that remain. Parse and Load both fill a HelpLibrary and return a
// problem with an error code, and the panels are then read by id, by count or as a whole. The
// tests go from one well-formed text through single faults, file limits and random damage to the
// library that ships with the program. Both the table of faults and the random damage demand that
// a refused text leaves no panel.
TEST(HelpLibraryTest, ReadsPanelsWithParagraphsAndListItems) {
  HelpLibrary library;
  const HelpLibraryProblem problem = library.Parse(
      "# comment before the signature\r\n"
      "JOTNET2-HELP 1\r\n"
      "\n"
      ".panel 10 First  panel \n"
      "  One line\n"
      "joined to the next.\n"
      "# a comment inside a panel\n"
      "\n"
      "\n"
      "Second paragraph:\n"
      "- item one\n"
      "  continued\n"
      "- item two\n"
      "\n"
      ".panel 65535 Last\n"
      "Text \xC3\xA4 in UTF-8\n");
  ASSERT_TRUE(problem.ok()) << static_cast<int>(problem.error) << " at " << problem.line;
  EXPECT_EQ(library.PanelCount(), 2u);
  const HelpPanel* first = library.FindPanel(10);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->title, "First  panel");
  EXPECT_EQ(first->text,
            "One line joined to the next.\n\nSecond paragraph:\n- item one continued\n- item two");
  ASSERT_NE(library.FindPanel(65535), nullptr);
  EXPECT_EQ(library.FindPanel(65535)->text, "Text \xC3\xA4 in UTF-8");
  EXPECT_EQ(library.FindPanel(11), nullptr);
}

// One faulty text and the problem it must give. The line counts from 1, and 0 goes with faults
// that are not pinned to a line.
struct BrokenCase {
  const char* name;
  // A std::string rather than a C string, because some cases contain NUL bytes and need an
  // explicit length.
  std::string text;
  HelpLibraryError error;
  int line;
};

TEST(HelpLibraryTest, RejectsBrokenLibrariesWhole) {
  const std::string valid = "JOTNET2-HELP 1\n.panel 1 Title\nText\n";
  const BrokenCase cases[] = {
      {"empty file", "", HelpLibraryError::kNoSignature, 0},
      {"only comments", "# nothing\n\n", HelpLibraryError::kNoSignature, 0},
      {"other signature", "JOTNET2-HELP 2\n.panel 1 T\nx\n", HelpLibraryError::kNoSignature, 1},
      {"binary file",
       std::string("\x7F"
                   "ELF\x02\x01\x01\x00",
                   8),
       HelpLibraryError::kBadEncoding, 0},
      {"NUL byte", valid + std::string("x\0y\n", 4), HelpLibraryError::kBadEncoding, 0},
      {"Latin-1 byte", valid + "caf\xE9\n", HelpLibraryError::kBadEncoding, 0},
      {"overlong slash", valid + "\xC0\xAF\n", HelpLibraryError::kBadEncoding, 0},
      {"surrogate", valid + "\xED\xA0\x80\n", HelpLibraryError::kBadEncoding, 0},
      {"cut sequence", valid + "\xE2\x82", HelpLibraryError::kBadEncoding, 0},
      {"no panels", "JOTNET2-HELP 1\n\n", HelpLibraryError::kNoPanels, 0},
      {"text before panels", "JOTNET2-HELP 1\nstray\n.panel 1 T\nx\n",
       HelpLibraryError::kTextOutsidePanel, 2},
      {"id zero", "JOTNET2-HELP 1\n.panel 0 T\nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"id too large", "JOTNET2-HELP 1\n.panel 65536 T\nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"id not a number", "JOTNET2-HELP 1\n.panel 1x T\nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"negative id", "JOTNET2-HELP 1\n.panel -1 T\nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"no title", "JOTNET2-HELP 1\n.panel 7\nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"blank title", "JOTNET2-HELP 1\n.panel 7   \nx\n", HelpLibraryError::kBadPanelLine, 2},
      {"duplicate id", valid + ".panel 1 Again\ny\n", HelpLibraryError::kDuplicatePanel, 4},
      {"empty panel", "JOTNET2-HELP 1\n.panel 1 T\n\n.panel 2 U\nx\n",
       HelpLibraryError::kEmptyPanel, 2},
      {"empty last panel", valid + ".panel 2 U\n  \n", HelpLibraryError::kEmptyPanel, 4},
  };
  for (const BrokenCase& broken : cases) {
    HelpLibrary library;
    // The library first holds one good panel, so the count of 0 below shows that a failed Parse
    // also drops what was there before.
    ASSERT_TRUE(library.Parse(valid).ok());
    const HelpLibraryProblem problem = library.Parse(broken.text);
    EXPECT_EQ(problem.error, broken.error) << broken.name;
    EXPECT_EQ(problem.line, broken.line) << broken.name;
    EXPECT_EQ(library.PanelCount(), 0u) << broken.name << ": a broken library keeps no panel";
  }
}

TEST(HelpLibraryTest, LoadReportsUnreadableAndOversizedFiles) {
  TempDir directory;
  HelpLibrary library;
  EXPECT_EQ(library.Load(directory.FilePath("absent.hlp")).error, HelpLibraryError::kNotFound);
  // A directory is reported the same way as a missing file.
  EXPECT_EQ(library.Load(directory.Path()).error, HelpLibraryError::kNotFound);

  std::string large = "JOTNET2-HELP 1\n.panel 1 Large\n";
  // Pads the text to exactly the limit, header included: that size must still load, and one byte
  // more must be refused.
  large.resize(HelpLibrary::kMaxLibrarySize, 'x');
  directory.WriteFile("fits.hlp", large);
  EXPECT_TRUE(library.Load(directory.FilePath("fits.hlp")).ok());
  directory.WriteFile("large.hlp", large + "x");
  EXPECT_EQ(library.Load(directory.FilePath("large.hlp")).error, HelpLibraryError::kTooLarge);
}

// Damaged copies of a real library must each be read whole or refused
// whole, never half: a refused library keeps no panel, and a library that is
// read has only panels with a title and text.
TEST(HelpLibraryTest, DamagedLibrariesAreReadWholeOrRefusedWhole) {
  const std::string original =
      "JOTNET2-HELP 1\n.panel 1000 Main\nThe main window.\n\n- a list item\n"
      ".panel 1010 Send\r\nSends a note.\r\n.panel 2400 Names \xC3\xA4\nThe names.\n";
  // The seed is fixed, so the same build damages the same copies on each run and the round number
  // in a failure identifies a repeatable text.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    const int damages = 1 + static_cast<int>(random() % 4);
    // Stops once the text is empty, because the position below is taken modulo its size.
    for (int k = 0; k < damages && !text.empty(); ++k) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          // Removes 1 to 8 bytes; near the end erase takes only what is left.
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          // Repeats 1 to 16 bytes of the text at another place, which can duplicate a panel line
          // or split a UTF-8 sequence. substr makes a copy first, so the insertion does not read
          // from the string it is changing.
          text.insert(at, text.substr(random() % text.size(), 1 + random() % 16));
          break;
        default:
          text.resize(at);
          break;
      }
    }
    HelpLibrary library;
    const HelpLibraryProblem problem = library.Parse(text);
    // Which error is reported does not matter here, only that nothing was kept.
    if (!problem.ok()) {
      EXPECT_EQ(library.PanelCount(), 0u) << "round " << round;
      continue;
    }
    EXPECT_GT(library.PanelCount(), 0u) << "round " << round;
    for (const auto& [id, panel] : library.Panels()) {
      EXPECT_TRUE(id >= 1 && id <= 65535) << "round " << round;
      EXPECT_FALSE(panel.title.empty()) << "round " << round;
      EXPECT_FALSE(panel.text.empty()) << "round " << round;
    }
  }
}

// The library the program ships must read cleanly and hold a panel with a
// title and text for every panel that the help table names. The build puts
// a copy beside the test programs, as it does beside the program.
TEST(HelpLibraryTest, ShippedLibraryHasEveryPanelOfTheHelpTable) {
  // applicationDirPath needs a QCoreApplication to exist; it makes the lookup independent of the
  // current directory.
  const std::string path =
      QDir(QCoreApplication::applicationDirPath()).filePath("jotnet2.hlp").toStdString();
  HelpLibrary library;
  const HelpLibraryProblem problem = library.Load(path);
  ASSERT_TRUE(problem.ok()) << static_cast<int>(problem.error) << " at line " << problem.line;

  const HelpTable& table = kProgramHelpTable;
  // With an empty table the loop would check nothing and the test would pass.
  ASSERT_GT(table.entryCount, 0);
  for (int i = 0; i < table.entryCount; ++i) {
    const HelpTableEntry& entry = table.entries[i];
    const HelpPanel* panel = library.FindPanel(entry.extendedPanel);
    // Must end the test on a missing panel, since the next lines dereference it.
    ASSERT_NE(panel, nullptr) << "window " << entry.windowId << " panel " << entry.extendedPanel;
    EXPECT_FALSE(panel->title.empty());
    // The size counts bytes, so a non-ASCII character counts more than once.
    EXPECT_GT(panel->text.size(), 80u) << "panel " << entry.extendedPanel << " says too little";
    // Control panels only have to exist; the length limit applies to the window's own panel.
    for (int k = 0; k < entry.subtableCount; ++k) {
      EXPECT_NE(library.FindPanel(entry.subtable[k].panel), nullptr)
          << "window " << entry.windowId << " control " << entry.subtable[k].controlId;
    }
  }
}

}  // namespace
