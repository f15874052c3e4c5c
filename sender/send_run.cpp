// The sender's run: options, defaults from the profile, the note, the
// deliveries and the exit status.
#include "sender/send_run.h"

#include <string>
#include <utility>

#include "platform/text/shown_text.h"
#include "sender/command_line.h"
#include "sender/host_delivery.h"
#include "sender/note_input.h"
#include "sender/outcome_text.h"
#include "sender/sender_profile.h"
#include "settings/port_number.h"
#include "settings/program_version.h"
#include "settings/settings.h"
#include "transport/wire.h"

namespace {

// The most input read: far more than any note may hold, so that a note
// that is too long is told so without the whole input being kept.
constexpr std::size_t INPUT_LIMIT = 65536;

// Reports why nothing was sent.
int Refuse(const SenderStreams& streams, const std::string& reason) {
  std::fprintf(streams.errors, "jotnet2-send: %s\n", reason.c_str());
  return SEND_REFUSED;
}

// What the note is sent with, once the command line and the profile agree.
struct Sending {
  unsigned short port = 0;
  std::string name;
};

// The port and name: the options, else the profile (and the login name).
bool ChooseSending(const std::string& programPath, const SenderOptions& options, Sending* sending,
                   std::string* reason) {
  if (options.portText && PortFromText(*options.portText) == 0) {
    // Built in a text of its own: GCC 12 warns of an overlap that cannot
    // happen when a literal is put before a temporary text, or assigned
    // into one that may already hold text.
    std::string text = "\"";
    text += ShownText(*options.portText);
    text += "\" is not a port (1 to 65535)";
    *reason = std::move(text);
    return false;
  }
  UseProgramProfile(programPath, options.portText.value_or(""));
  if (options.portText) {
    sending->port = PortFromText(*options.portText);
  } else {
    const int stored = StoredListenPort();
    if (!IsPortNumber(stored)) {
      *reason = "the profile's Socket setting is not a port; give one with -p";
      return false;
    }
    sending->port = static_cast<unsigned short>(stored);
  }
  sending->name = options.name ? *options.name : ProfileName();
  if (!options.name && sending->name.empty()) {
    sending->name = LoginName();
  }
  const std::size_t nameLimit = static_cast<std::size_t>(SettingKeys[SET_MY_NAME].capacity) - 1;
  if (sending->name.size() > nameLimit) {
    *reason = "the name is " + std::to_string(sending->name.size()) +
              " bytes long; a name may hold at most " + std::to_string(nameLimit) +
              "; nothing was sent";
    return false;
  }
  return true;
}

// The note message of the input, or false with the reason. A message is
// only sent when a receiver keeps all of it.
bool ComposeFromInput(const SenderStreams& streams, const std::string& name, std::string* message,
                      std::string* reason) {
  std::string input;
  const InputReading reading = ReadInput(streams.input, INPUT_LIMIT, &input);
  if (reading == InputReading::Failed) {
    *reason = "the note could not be read from standard input; nothing was sent";
    return false;
  }
  std::string bare;
  ComposeNoteMessage(name, "", &bare);
  const std::size_t room = RECEIVE_CAPACITY - bare.size();
  const std::string note = NoteFromInput(input);
  if (reading == InputReading::TooLong || !ComposeNoteMessage(name, note, message) ||
      message->size() > RECEIVE_CAPACITY) {
    const std::string length = reading == InputReading::TooLong
                                   ? "more than " + std::to_string(INPUT_LIMIT)
                                   : std::to_string(note.size());
    *reason = "the note is " + length + " bytes long (line breaks as CR LF), and a note sent " +
              "under this name may hold at most " + std::to_string(room) +
              " bytes; nothing was sent";
    return false;
  }
  return true;
}

}  // namespace

int RunSender(Transport& transport, int argc, const char* const* argv, const SenderStreams& streams,
              const std::string& programPath) {
  SenderOptions options;
  std::string reason;
  if (!ParseSenderArguments(argc - 1, argv + 1, &options, &reason)) {
    return Refuse(streams, reason + "\nTry 'jotnet2-send --help'.");
  }
  if (options.help) {
    std::fputs(SENDER_USAGE, streams.output);
    return SEND_ALL_DELIVERED;
  }
  if (options.version) {
    std::fputs(VersionText("jotnet2-send").c_str(), streams.output);
    return SEND_ALL_DELIVERED;
  }
  Sending sending;
  std::string message;
  if (!ChooseSending(programPath, options, &sending, &reason) ||
      !ComposeFromInput(streams, sending.name, &message, &reason)) {
    return Refuse(streams, reason);
  }
  bool allDelivered = true;
  DeliverToHosts(transport, options.hosts, sending.port, message,
                 [&](std::size_t index, const HostOutcome& outcome) {
                   allDelivered = allDelivered && outcome.delivered;
                   std::fputs(OutcomeText(options.hosts[index], outcome).c_str(), streams.output);
                   std::fflush(streams.output);
                 });
  return allDelivered ? SEND_ALL_DELIVERED : SEND_NOT_DELIVERED;
}
