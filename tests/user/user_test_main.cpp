// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main of the user tests: a desktop of their own (Xvfb with openbox) for
// the whole test program, the layout probe run on it once, then the tests.
//
// Exit status 77 (skipped) when no desktop can be had, and also when every
// test that ran was skipped (no network namespaces, say), so that a skip is
// never counted as a pass.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/user/control_places.h"
#include "tests/user/x_session.h"

namespace {

constexpr int SKIPPED = 77;

class SkipCount : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& test) override {
    ++ran_;
    if (test.result()->Skipped()) {
      ++skipped_;
    }
  }
  bool AllSkipped() const { return ran_ > 0 && skipped_ == ran_; }

 private:
  int ran_ = 0;
  int skipped_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  user_test::XSession desktop;
  if (!desktop.Start()) {
    std::printf("user tests skipped: %s\n", desktop.Problem().c_str());
    return SKIPPED;
  }
  std::string problem;
  if (!user_test::MeasuredPlaces().Measure(JOTNET_LAYOUT_PROBE, &problem)) {
    std::printf("user tests failed before they began: %s\n", problem.c_str());
    return 1;
  }
  auto* skips = new SkipCount;
  testing::UnitTest::GetInstance()->listeners().Append(skips);
  const int result = RUN_ALL_TESTS();
  const bool allSkipped = skips->AllSkipped();
  desktop.Stop();
  return result == 0 && allSkipped ? SKIPPED : result;
}
