// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Time, sleeping and file deletion of the control program, over POSIX.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/dos/doscalls.h"

namespace {

// The control program's own numbers for the file errors a caller may meet.
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;

}  // namespace

APIRET DosGetDateTime(DATETIME* dateTime) {
  if (dateTime == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  dateTime->hours = static_cast<UCHAR>(local.tm_hour);
  dateTime->minutes = static_cast<UCHAR>(local.tm_min);
  // A leap second reads as the last ordinary second so that it stays two digits.
  dateTime->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
  dateTime->hundredths = static_cast<UCHAR>(now.tv_nsec / 10'000'000);
  dateTime->day = static_cast<UCHAR>(local.tm_mday);
  dateTime->month = static_cast<UCHAR>(local.tm_mon + 1);
  dateTime->year = static_cast<USHORT>(local.tm_year + 1900);
  // Minutes west of UTC, as the platform counts them.
  dateTime->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  dateTime->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  return NO_ERROR;
}

APIRET DosDelete(PCSZ fileName) {
  if (fileName == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (unlink(fileName) == 0) {
    return NO_ERROR;
  }
  switch (errno) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    default:
      return ERROR_ACCESS_DENIED;
  }
}
