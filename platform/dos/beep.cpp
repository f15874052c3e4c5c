// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// DosBeep: a tone through PulseAudio, played on a thread of its own so the
// caller never waits for its length.
//
// One tone plays at a time. A request that arrives while a tone plays is
// dropped: a burst of notes sounds one tone instead of queueing minutes of
// them.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/doscalls.h"
#include "platform/dos/tone.h"

namespace {

constexpr ULONG TONE_SAMPLE_RATE = 44100;
// Samples are written in pieces of this many milliseconds, so that a stop
// request at exit is seen between pieces.
constexpr ULONG PIECE_MILLISECONDS = 50;
// The server keeps at most this much of the tone buffered ahead.
constexpr ULONG BUFFER_MILLISECONDS = 100;

std::atomic<ToneSink> TestSink{nullptr};

class TonePlayer {
 public:
  TonePlayer() : worker_([this] { Run(); }) {}

  ~TonePlayer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  // Starts a tone unless one is playing or waiting to play.
  void Request(ULONG frequency, ULONG duration) {
    {
      std::lock_guard lock(mutex_);
      if (busy_) {
        return;
      }
      busy_ = true;
      frequency_ = frequency;
      duration_ = duration;
    }
    wake_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || busy_; });
      if (stopping_) {
        return;
      }
      const ULONG frequency = frequency_;
      const ULONG duration = duration_;
      lock.unlock();
      const bool played = Play(frequency, duration);
      lock.lock();
      if (!played) {
        // No sound server or device: the time passes silently.
        wake_.wait_for(lock, std::chrono::milliseconds(std::min(duration, TONE_LONGEST)),
                       [this] { return stopping_; });
      }
      busy_ = false;
    }
  }

  bool Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Plays the tone; false when no sound server could be reached.
  bool Play(ULONG frequency, ULONG duration) {
    const std::vector<std::int16_t> samples = GenerateTone(frequency, duration, TONE_SAMPLE_RATE);
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16NE;
    sampleFormat.rate = TONE_SAMPLE_RATE;
    sampleFormat.channels = 1;
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength =
        static_cast<std::uint32_t>(pa_usec_to_bytes(BUFFER_MILLISECONDS * 1000, &sampleFormat));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Jotnet/2", PA_STREAM_PLAYBACK, nullptr, "Tone",
                                      &sampleFormat, nullptr, &buffer, &error);
    if (stream == nullptr) {
      return false;
    }
    const std::size_t piece = std::size_t{TONE_SAMPLE_RATE} * PIECE_MILLISECONDS / 1000;
    bool written = true;
    for (std::size_t at = 0; at < samples.size() && written; at += piece) {
      if (Stopping()) {
        break;
      }
      const std::size_t count = std::min(piece, samples.size() - at);
      written =
          pa_simple_write(stream, samples.data() + at, count * sizeof(std::int16_t), &error) >= 0;
    }
    if (Stopping()) {
      pa_simple_flush(stream, &error);
    } else if (written) {
      pa_simple_drain(stream, &error);
    }
    pa_simple_free(stream);
    return true;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool busy_ = false;
  ULONG frequency_ = 0;
  ULONG duration_ = 0;
  std::thread worker_;  // Last, so that it starts after the members it uses.
};

TonePlayer& Player() {
  static TonePlayer player;
  return player;
}

}  // namespace

void SetToneSink(ToneSink sink) {
  TestSink.store(sink);
}

APIRET DosBeep(ULONG frequency, ULONG duration) {
  if (ToneSink sink = TestSink.load()) {
    sink(frequency, duration);
    return NO_ERROR;
  }
  Player().Request(frequency, duration);
  return NO_ERROR;
}
