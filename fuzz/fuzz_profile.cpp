// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the profile reader and writer: random file text and random writes,
// checked against the rules of the format. A write changes only its own
// section: everything before the section's header and everything after the
// line that ends the section for the writer stays byte for byte.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/profile.h"
#include "settings/profile_text.h"

namespace {

// Raw lines with their line feeds, as offsets into the text.
std::vector<std::size_t> LineStarts(const std::string& text) {
  // The vector holds one entry more than there are lines, because the text's size closes it. Line
  // i is therefore the range from starts[i] to starts[i + 1] without a special case for the last
  // one: "a\nb" gives 0, 2, 3, and an empty text gives just 0, which is no line.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    const std::size_t feed = text.find('\n', at);
    at = feed == std::string::npos ? text.size() : feed + 1;
  }
  starts.push_back(text.size());
  return starts;
}

std::string Skipped(const std::string& text, std::size_t from, std::size_t to) {
  // Only spaces are passed over. A tab counts as content, so a line holding just a tab is not
  // blank to the checks below.
  while (from < to && text[from] == ' ') {
    ++from;
  }
  return text.substr(from, to - from);
}

bool SameFolded(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  // Text after the prefix is ignored, so a header line with its line feed or other trailing
  // characters still matches. The casts are needed because std::tolower is undefined for negative
  // char values.
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "rule broken: %s\n", what);
    // Aborting is what makes the fuzzer report the input as a crash.
    std::abort();
  }
}

std::string PickText(FuzzedDataProvider& data, const std::vector<std::string>& usual) {
  if (data.ConsumeBool()) {
    // The list must not be empty, or size() - 1 would wrap around. Drawing from a short list makes
    // names meet sections and keys already written, which random strings would rarely do.
    return usual[data.ConsumeIntegralInRange<std::size_t>(0, usual.size() - 1)];
  }
  return data.ConsumeRandomLengthString(12);
}

void CheckOtherSectionsKept(const std::string& before, const std::string& after,
                            const std::string& section, const std::string& key,
                            const std::string& value, int result) {
  const std::string header = ProfileHeaderText(section);
  const std::vector<std::size_t> starts = LineStarts(before);
  const std::size_t lines = starts.size() - 1;
  // The value of lines stands for "not found". The loop stops at the first matching header, so
  // with duplicate sections the later ones count as text that must be kept.
  std::size_t found = lines;
  for (std::size_t i = 0; i < lines && found == lines; ++i) {
    const std::string skipped = Skipped(before, starts[i], starts[i + 1]);
    if (!skipped.empty() && skipped[0] == '[' && SameFolded(skipped, header)) {
      found = i;
    }
  }
  if (found == lines) {
    Check(result == PROFILE_NO_SECTION, "missing section reported");
    std::string expected = before;
    // With an empty key or value, a missing section must leave the text exactly as it was.
    // Otherwise the new section starts on a line of its own: a text "x" first gains a line feed.
    if (!key.empty() && !value.empty()) {
      if (!expected.empty() && expected.back() != '\n') {
        expected.push_back('\n');
      }
      expected += header + "\n  " + key + "=" + value + "\n\n";
    }
    Check(after == expected, "a missing section only appends");
    return;
  }
  Check(after.compare(0, starts[found], before, 0, starts[found]) == 0,
        "text before the section kept");
  // The section ends at the next header or blank line. If neither comes, it runs to the end of the
  // text and there is no tail to compare.
  for (std::size_t i = found + 1; i < lines; ++i) {
    const std::string skipped = Skipped(before, starts[i], starts[i + 1]);
    const bool header_line = !skipped.empty() && skipped[0] == '[';
    const bool blank = skipped.empty() || skipped[0] == '\r' || skipped[0] == '\n';
    if (header_line || blank) {
      // A header already belongs to the next section, so it is part of the kept tail; a blank line
      // is left out and the tail starts after it. In "[A]\nk=1\n[B]\n" the tail starts at offset
      // 8, while in "[A]\nk=1\n\nz\n" the blank line is at 8 and the tail starts at 9.
      const std::size_t keptFrom = header_line ? starts[i] : starts[i + 1];
      Check(EndsWith(after, before.substr(keptFrom)), "text after the section kept");
      return;
    }
  }
}

void CheckWrite(const std::string& before, const std::string& section, const std::string& key,
                const std::string& value) {
  if (!ProfileUpdateIsValid(section, key, value)) {
    return;
  }
  std::string after;
  const int result = UpdateProfileText(before, section, key, value, &after);
  Check(result == PROFILE_FOUND || result == PROFILE_NO_SECTION || result == PROFILE_NO_KEY,
        "result is 0, 2 or 3");
  CheckOtherSectionsKept(before, after, section, key, value, result);
  // Without both a key and a value there is nothing to read back.
  if (key.empty() || value.empty()) {
    return;
  }
  std::string readBack;
  Check(FindProfileValue(after, section, key, &readBack) == PROFILE_FOUND && readBack == value,
        "a written value reads back");
  std::string again;
  UpdateProfileText(after, section, key, value, &again);
  Check(again == after, "writing the same value twice changes nothing more");
}

// A file of its own for the whole fuzzing run, removed at exit.
struct ScratchFile {
  ScratchFile() {
    // This must be a writable array, since mkstemp puts the chosen name in place of the X's. It
    // also creates the file, and the descriptor is closed because later steps open the file by its
    // path.
    char name[] = "/tmp/fuzz-profile-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor >= 0) {
      close(descriptor);
    }
    path = name;
  }
  ~ScratchFile() { unlink(path.c_str()); }
  std::string path;
};

// The file routines give what the text routines give.
void CheckFile(const std::string& before, const std::string& section, const std::string& key,
               const std::string& value) {
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  {
    // The inner block closes the stream, which flushes the text to disk before ProfileWrite opens
    // the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << before;
  }
  // The write runs before the validity test, so refused arguments are exercised too; their outcome
  // is just not compared.
  const int result = ProfileWrite(section.c_str(), key.c_str(), value.c_str(), path.c_str());
  std::ifstream in(path, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // c_str() ends at the first zero byte, so the file routine would see a shorter string than the
  // text routine and the two results could not be compared.
  if (!ProfileUpdateIsValid(section, key, value) || section.find('\0') != std::string::npos ||
      key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
    return;
  }
  std::string expected;
  const int expectedResult = UpdateProfileText(before, section, key, value, &expected);
  Check(result == expectedResult && stored == expected, "file write matches the text rules");
  // Deliberately small: it holds seven characters and the terminator, so a value such as " spaced
  // " with its eight characters cannot fit whole.
  char buffer[8];
  const int read =
      ProfileRead(section.c_str(), key.c_str(), "", buffer, sizeof buffer, path.c_str());
  Check(read != PROFILE_NO_FILE && std::char_traits<char>::length(buffer) < sizeof buffer,
        "a read stays within its buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::vector<std::string> sections = {"Jotnet/2",       "jotnet/2", "Jotnet/2_6712",
                                             "Jotnet/2_Names", "[A]",      "A"};
  const std::vector<std::string> keys = {"Beep", "beep", "BeepTwice", "Name0001", "", "k"};
  const std::vector<std::string> values = {"Yes", "", " spaced ", "No"};
  const int writes = data.ConsumeIntegralInRange(1, 3);
  std::vector<std::string> section(writes), key(writes), value(writes);
  for (int i = 0; i < writes; ++i) {
    section[i] = PickText(data, sections);
    key[i] = PickText(data, keys);
    value[i] = PickText(data, values);
  }
  // Taken last, since it uses up whatever input the choices above left over.
  std::string content = data.ConsumeRemainingBytesAsString();
  for (int i = 0; i < writes; ++i) {
    std::string found;
    // The result is not looked at. The call runs the reader on names that have not passed the
    // validity test.
    FindProfileValue(content, section[i], key[i], &found);
    CheckWrite(content, section[i], key[i], value[i]);
    if (ProfileUpdateIsValid(section[i], key[i], value[i])) {
      std::string next;
      UpdateProfileText(content, section[i], key[i], value[i], &next);
      // Each valid write becomes the starting text of the next, so later rounds meet sections and
      // keys that earlier ones made.
      content.swap(next);
    }
  }
  CheckFile(content, section[0], key[0], value[0]);
  return 0;
}
