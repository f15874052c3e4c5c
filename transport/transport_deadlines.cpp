// The deadlines in force, read by every transport thread at each use.
#include "transport/transport_deadlines.h"

#include "transport/transport_object.h"

TransportDeadlines CurrentTransportDeadlines() {
  return ProgramTransport().Deadlines();
}

void SetTransportDeadlines(const TransportDeadlines& deadlines) {
  ProgramTransport().SetDeadlines(deadlines);
}
