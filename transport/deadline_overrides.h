// Shorter waits on peers for a run that asks for them in its environment,
// so that the program's own tests of a silent peer do not wait out the
// full deadlines. Only ever shortens: a wait cannot be made longer than
// the program's own, and a text that is not understood changes nothing.
#pragma once

#include <string_view>

#include "transport/transport_deadlines.h"

// The variable that holds the shorter waits, such as "answer=2000,idle=500".
inline constexpr const char* DEADLINE_OVERRIDES_VARIABLE = "JOTNET_PEER_DEADLINES";

// The deadlines with each "name=milliseconds" item of the text applied,
// where the name is connect, send, answer, idle or total, the number is
// from 1 up and below the deadline it replaces. Items that do not read so
// are passed over; the others still apply.
TransportDeadlines ShortenedDeadlines(TransportDeadlines deadlines, std::string_view overrides);

class Transport;

// Transport's deadlines shortened by the environment, if it asks.
void ShortenDeadlinesFromEnvironment(Transport& transport);
