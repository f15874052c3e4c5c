// The send worker of a slot: reads send requests from the slot's queue and
// delivers each note to one recipient.
#pragma once

#include "platform/dos/doscalls.h"
#include "platform/types.h"
#include "transport/status.h"

// The worker's state for its whole life.
struct WorkerContext {
  // The worker's transport, and the windows its statuses go to.
  StatusTarget target;
  HQUEUE queue = 0;
  HEV event = 0;
  REQUESTDATA request;
  ULONG dataLength = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  ULONG slotPort = 0;
  int slot = 0;
  ULONG replySequence = 1;
};

// What ProcessQue tells its loop.
enum class WorkerStep { Continue, End };

class Transport;

// Thread entry: the worker of transport's slot.
void SendThread(Transport& transport, int slot);
// Reads one request and carries it out.
WorkerStep ProcessQue(WorkerContext& context);
