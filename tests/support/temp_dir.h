// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fresh temporary program directory for one test.
//
// While a TempDir lives, the start-up values point into it (ProgramDir, the
// profile "Jotnet2.INI" in it, port text "6711", section "Jotnet/2") and the
// debug log's per-run state is fresh; afterwards the directory is removed
// with everything in it and the start-up values are put back to their
// defaults. Create it before any thread that reads those values starts.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending with '/'.
  const std::string& Path() const { return path_; }
  // Path() + name.
  std::string FilePath(const std::string& name) const;

  // Whole-file helpers for name inside the directory.
  bool Exists(const std::string& name) const;
  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};
