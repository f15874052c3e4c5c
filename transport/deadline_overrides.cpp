/*
 * Splits a comma-separated text into name=milliseconds items and lowers the matching member of a
 * TransportDeadlines for each item that parses. For the environment's text, the transport's
 * current deadlines are the starting point and the result goes back through SetDeadlines.
 */
#include "transport/deadline_overrides.h"

#include <charconv>
#include <cstdlib>

#include "transport/transport_object.h"

namespace {

// Which deadline each name in the text stands for.
struct NamedDeadline {
  std::string_view name;
  int TransportDeadlines::*deadline;
};

constexpr NamedDeadline NAMED_DEADLINES[] = {
    {"connect", &TransportDeadlines::connectMs},     {"send", &TransportDeadlines::sendMs},
    {"answer", &TransportDeadlines::answerMs},       {"idle", &TransportDeadlines::listenerIdleMs},
    {"total", &TransportDeadlines::listenerTotalMs},
};

// Applies one "name=milliseconds" item, if it reads so and shortens.
void ApplyItem(TransportDeadlines& deadlines, std::string_view item) {
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) {
    return;
  }
  const std::string_view name = item.substr(0, equals);
  const std::string_view number = item.substr(equals + 1);
  int milliseconds = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), milliseconds);
  // from_chars stops at the first character that is not part of the number, so the end check
  // refuses "500ms"; a number too large for int comes back as an error.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
      milliseconds < 1) {
    return;
  }
  for (const NamedDeadline& named : NAMED_DEADLINES) {
    // The comparison is with the value as lowered so far, so after "idle=500" a later "idle=800"
    // changes nothing.
    if (named.name == name && milliseconds < deadlines.*named.deadline) {
      deadlines.*named.deadline = milliseconds;
    }
  }
}

}  // namespace

TransportDeadlines ShortenedDeadlines(TransportDeadlines deadlines, std::string_view overrides) {
  while (!overrides.empty()) {
    const std::size_t comma = overrides.find(',');
    // With no comma, npos makes substr take the whole rest as the last item.
    ApplyItem(deadlines, overrides.substr(0, comma));
    if (comma == std::string_view::npos) {
      break;
    }
    overrides.remove_prefix(comma + 1);
  }
  return deadlines;
}

void ShortenDeadlinesFromEnvironment(Transport& transport) {
  const char* overrides = std::getenv(DEADLINE_OVERRIDES_VARIABLE);
  if (overrides != nullptr) {
    transport.SetDeadlines(ShortenedDeadlines(transport.Deadlines(), overrides));
  }
}
