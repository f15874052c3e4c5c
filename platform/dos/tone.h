// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public to tests: the samples of a tone, a pure function of pitch, length
// and sample rate, so that the tone can be checked without a sound device,
// and the sink that stands in for the sound device.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

// Longest tone played, in milliseconds. A setting of minutes would otherwise
// hold the sound device for that long.
constexpr ULONG TONE_LONGEST = 10000;

// Pitches that are played; anything outside is a silent wait of the length.
constexpr ULONG TONE_LOWEST_PITCH = 20;
constexpr ULONG TONE_HIGHEST_PITCH = 20000;

// Signed 16-bit mono samples of a sine at frequency hertz lasting duration
// milliseconds (cut at TONE_LONGEST). Its first and last few milliseconds are
// faded in and out so the speaker does not click. A pitch outside the played
// range, or above half the sample rate, gives silence of the same length.
std::vector<std::int16_t> GenerateTone(ULONG frequency, ULONG duration, ULONG sampleRate);

// The number of samples GenerateTone gives for duration at sampleRate.
std::size_t ToneSampleCount(ULONG duration, ULONG sampleRate);

// Replaces the sound device for DosBeep: every tone that would start is
// handed to sink instead (tests). nullptr puts the sound device back.
using ToneSink = void (*)(ULONG frequency, ULONG duration);
void SetToneSink(ToneSink sink);
