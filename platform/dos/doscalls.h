// Public: the control-program services the program calls, under the names
// it uses.
//
// Threads, named queues, the event semaphore, the suballocated heap, time,
// sleep, file deletion and the tone. None of these needs the window system.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/types.h"

// Threads. A thread id is our own small number, never 0.
using PFNTHREAD = void (*)(ULONG argument);
APIRET DosCreateThread(TID* tid, PFNTHREAD function, ULONG argument, ULONG flags, ULONG stackSize);
// The same for a thread that starts with its context: body carries whatever
// the thread needs (a pointer a 32-bit argument could not), so the thread
// never looks its context up again.
APIRET DosCreateThread(TID* tid, std::function<void()> body, ULONG flags, ULONG stackSize);
// Ends the calling thread; only valid on a thread made by DosCreateThread.
[[noreturn]] void DosExit(ULONG action, ULONG result);
// Waits for a thread made by DosCreateThread to end (our addition, for an
// orderly shutdown). Returns at once for an unknown or already joined id.
APIRET DosWaitThread(TID tid);
constexpr ULONG EXIT_THREAD = 0;

// Time.
struct DATETIME {
  UCHAR hours = 0;
  UCHAR minutes = 0;
  UCHAR seconds = 0;
  UCHAR hundredths = 0;
  UCHAR day = 0;
  UCHAR month = 0;
  USHORT year = 0;
  SHORT timezone = 0;
  UCHAR weekday = 0;
};
APIRET DosGetDateTime(DATETIME* dateTime);
APIRET DosSleep(ULONG milliseconds);

// Files.
APIRET DosDelete(PCSZ fileName);

// The tone: frequency in hertz, duration in milliseconds. Returns at once;
// the tone plays (or, with no sound device, the time passes silently) on a
// thread of its own.
APIRET DosBeep(ULONG frequency, ULONG duration);

// Event semaphores.
APIRET DosCreateEventSem(PCSZ name, HEV* hev, ULONG attributes, BOOL initiallyPosted);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, ULONG* postCount);
APIRET DosCloseEventSem(HEV hev);

// Named queues, private to the process. Elements are ordered by priority
// (higher first), first in first out among equal priorities.
struct REQUESTDATA {
  PID pid = 0;
  ULONG ulData = 0;  // The request code of the element read.
};
constexpr ULONG QUE_FIFO = 0;
constexpr ULONG QUE_PRIORITY = 2;
constexpr ULONG DCWW_WAIT = 0;
constexpr ULONG DCWW_NOWAIT = 1;
APIRET DosCreateQueue(HQUEUE* queue, ULONG flags, PCSZ name);
APIRET DosOpenQueue(PID* ownerPid, HQUEUE* queue, PCSZ name);
APIRET DosWriteQueue(HQUEUE queue, ULONG request, ULONG dataLength, PVOID data, ULONG priority);
APIRET DosReadQueue(HQUEUE queue, REQUESTDATA* request, ULONG* dataLength, PVOID* data,
                    ULONG element, BOOL wait, BYTE* priority, HEV sem);
APIRET DosCloseQueue(HQUEUE queue);

// The suballocated heap: a fixed arena handing out blocks by address and
// size. Thread-safe. A free of a block that was not handed out, or a second
// free, returns ERROR_DMA_BLOCK_NOT_FOUND and changes nothing.
struct SubHeap;
APIRET SubHeapCreate(std::size_t size, SubHeap** heap);
void* SubHeapAlloc(SubHeap* heap, std::size_t size);
APIRET SubHeapFree(SubHeap* heap, void* block, std::size_t size);
APIRET SubHeapDestroy(SubHeap* heap);
