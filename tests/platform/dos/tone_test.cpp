// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dos/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/dos/doscalls.h"

namespace {

// Sign changes between neighbouring samples, ignoring exact zeros.
int ZeroCrossings(const std::vector<std::int16_t>& samples) {
  int crossings = 0;
  int lastSign = 0;
  for (std::int16_t sample : samples) {
    const int sign = sample > 0 ? 1 : (sample < 0 ? -1 : 0);
    if (sign != 0 && lastSign != 0 && sign != lastSign) {
      ++crossings;
    }
    if (sign != 0) {
      lastSign = sign;
    }
  }
  return crossings;
}

struct ToneCase {
  ULONG frequency;
  ULONG duration;
  ULONG sampleRate;
};

void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.frequency << " Hz, " << c.duration << " ms at " << c.sampleRate;
}

class TonePitchAndLength : public testing::TestWithParam<ToneCase> {};

TEST_P(TonePitchAndLength, HasThePitchAndLengthAsked) {
  const ToneCase& c = GetParam();
  const auto samples = GenerateTone(c.frequency, c.duration, c.sampleRate);
  ASSERT_EQ(samples.size(), std::size_t{c.duration} * c.sampleRate / 1000);
  // Two crossings per period; the fades may cost one at each end.
  const int expected = static_cast<int>(2ull * c.frequency * c.duration / 1000);
  EXPECT_NEAR(ZeroCrossings(samples), expected, 3);
  const auto loudest = std::max_element(samples.begin(), samples.end(),
                                        [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  EXPECT_GT(std::abs(*loudest), 8000) << "the tone is audible";
}

INSTANTIATE_TEST_SUITE_P(Tones, TonePitchAndLength,
                         testing::Values(ToneCase{2000, 500, 44100}, ToneCase{440, 1000, 44100},
                                         ToneCase{1000, 250, 8000}, ToneCase{37, 2000, 44100},
                                         ToneCase{15000, 100, 48000}));

TEST(Tone, StartsAndEndsQuietlySoTheSpeakerDoesNotClick) {
  const auto samples = GenerateTone(2000, 500, 44100);
  ASSERT_FALSE(samples.empty());
  EXPECT_LT(std::abs(samples.front()), 200);
  EXPECT_LT(std::abs(samples.back()), 200);
}

TEST(Tone, UnplayablePitchIsSilenceOfTheSameLength) {
  for (ULONG frequency : {0u, 5u, 30000u, 5000u}) {
    const ULONG rate = frequency == 5000u ? 8000u : 44100u;  // 5000 Hz is above 8000 / 2.
    const auto samples = GenerateTone(frequency, 300, rate);
    EXPECT_EQ(samples.size(), std::size_t{300} * rate / 1000) << frequency;
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }))
        << frequency;
  }
}

TEST(Tone, LengthIsCutAtTheLongestTone) {
  EXPECT_EQ(ToneSampleCount(0xFFFFFFFFu, 44100), ToneSampleCount(TONE_LONGEST, 44100));
  EXPECT_EQ(GenerateTone(2000, 600000, 8000).size(), std::size_t{TONE_LONGEST} * 8000 / 1000);
  EXPECT_TRUE(GenerateTone(2000, 0, 44100).empty());
}

// Requests from several threads at once while a tone may be playing: each
// returns at once with success (the sanitizer builds watch the player's
// state). The tones are silent and a millisecond long, so a desktop with a
// sound server hears nothing.
TEST(Tone, RequestsFromManyThreadsAreTakenOrDroppedSafely) {
  std::vector<std::thread> callers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        if (DosBeep(0, 1) != NO_ERROR) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& caller : callers) {
    caller.join();
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
