// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dos/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Loud enough to be heard, well short of clipping.
constexpr double TONE_AMPLITUDE = 0.5 * 32767.0;
// Length of the fade at each end, in milliseconds.
constexpr ULONG FADE_MILLISECONDS = 5;

bool PitchIsPlayed(ULONG frequency, ULONG sampleRate) {
  return frequency >= TONE_LOWEST_PITCH && frequency <= TONE_HIGHEST_PITCH &&
         frequency < sampleRate / 2;
}

}  // namespace

std::size_t ToneSampleCount(ULONG duration, ULONG sampleRate) {
  const std::uint64_t length = std::min(duration, TONE_LONGEST);
  return static_cast<std::size_t>(length * sampleRate / 1000);
}

std::vector<std::int16_t> GenerateTone(ULONG frequency, ULONG duration, ULONG sampleRate) {
  std::vector<std::int16_t> samples(ToneSampleCount(duration, sampleRate), 0);
  if (!PitchIsPlayed(frequency, sampleRate)) {
    return samples;
  }
  const std::size_t count = samples.size();
  const std::size_t fade =
      std::min<std::size_t>(count / 2, std::uint64_t{FADE_MILLISECONDS} * sampleRate / 1000);
  const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
  for (std::size_t i = 0; i < count; ++i) {
    double gain = 1.0;
    const std::size_t fromEnd = count - 1 - i;
    if (fade > 0 && std::min(i, fromEnd) < fade) {
      gain = static_cast<double>(std::min(i, fromEnd)) / fade;
    }
    // The phase is taken modulo a full turn so that long tones keep their
    // precision.
    const double phase = std::fmod(step * static_cast<double>(i), 2.0 * std::numbers::pi);
    samples[i] = static_cast<std::int16_t>(std::lround(TONE_AMPLITUDE * gain * std::sin(phase)));
  }
  return samples;
}
