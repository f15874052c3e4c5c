// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

/* The note-log work of the C yardsticks, the same as the program's: the
 * notes answered in one turn of a listener (one wake-up, and what it
 * accepts and reads in it) share one open of the log, which is opened and
 * locked at the turn's first note and closed at the turn's end. Each note
 * is one framed, time-stamped entry appended with one write.
 */
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static const char NOTE_LOG_SEPARATOR[] = "===========================================\r\n";

/* The log of one turn: its path, and its descriptor once a note came. */
struct note_log_turn {
  const char* path;
  int file;
};

static inline void note_log_begin(struct note_log_turn* turn, const char* path) {
  turn->path = path;
  turn->file = -1;
}

static inline void note_log_end(struct note_log_turn* turn) {
  if (turn->file >= 0) {
    close(turn->file);
    turn->file = -1;
  }
}

static inline void note_log_append(struct note_log_turn* turn, const char* note, ssize_t length) {
  char entry[4096 + 256];
  struct timespec now;
  struct tm local;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  int used = snprintf(entry, sizeof entry, "%s%d/%02d/%d %02d:%02d:%02d.%02d\r\n",
                      NOTE_LOG_SEPARATOR, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec, (int)(now.tv_nsec / 10000000));
  if (length > 4096) {
    length = 4096;
  }
  memcpy(entry + used, note, (size_t)length);
  used += (int)length;
  memcpy(entry + used, "\r\n", 2);
  used += 2;
  memcpy(entry + used, NOTE_LOG_SEPARATOR, sizeof NOTE_LOG_SEPARATOR - 1);
  used += (int)(sizeof NOTE_LOG_SEPARATOR - 1);
  if (turn->file < 0) {
    turn->file = open(turn->path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (turn->file < 0) {
      return;
    }
    if (flock(turn->file, LOCK_EX) != 0) {
      note_log_end(turn);
      return;
    }
  }
  if (write(turn->file, entry, (size_t)used) < 0) {
    perror("write");
  }
}
