// Notes kept for a recipient that was away, and their sending again.
#include "shell/waiting_notes.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "book/presence/presence.h"
#include "dialog/dialog.h"
#include "platform/desktop/notifications.h"
#include "platform/win/pmwin.h"
#include "settings/debug_log.h"
#include "settings/kept_notes.h"
#include "settings/settings.h"
#include "shell/desktop_alerts.h"
#include "transport/delivery_failure.h"
#include "transport/note_delivery.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "transport/wire.h"
#include "windows/kept_note_states.h"
#include "windows/recipient_names.h"

namespace {

// What the main thread knows of the kept notes; the sender thread works on copies and touches none
// of it. store is null before StartWaitingNotes and after StopWaitingNotes, so functions that a
// window message may reach at such a time test it first.
struct WaitingNotes {
  std::unique_ptr<KeptNotes> store;
  // The notes on their way now; one sending at a time.
  std::set<std::uint64_t> sending;
  // Stays joinable after its function has returned, until Send or StopWaitingNotes joins it.
  std::thread sender;
  // A copy was announced (or Send Waiting chosen) while a sending was under
  // way: looked at again once it has ended.
  bool lookAgain = false;
  // Set by SendWaitingNotes. It outranks lookAgain, since sending every note covers those whose
  // recipient was announced.
  bool sendAllAgain = false;
};

// Made at the first call and kept to the end of the program. StopWaitingNotes must have joined the
// sender by then, as destroying a joinable std::thread terminates the process.
WaitingNotes& Waiting() {
  static WaitingNotes waiting;
  return waiting;
}

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// A step in the status list; the tray icon's count follows every one.
void Tell(HWND mainWindow, ULONG code, std::size_t value = 0) {
  WinPostMsg(mainWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code),
             MPFROMLONG(static_cast<ULONG>(value)));
  // The count is read from the store and not from value, which is left at 0 for codes that carry
  // no count.
  if (Waiting().store != nullptr) {
    ShowNotesWaiting(static_cast<ULONG>(Waiting().store->Notes().size()));
  }
}

void Notify(HWND mainWindow, const std::string& summary, const std::string& body) {
  if (!SettingIsOff(SET_NOTIFY)) {
    ShowDesktopNotification(mainWindow, summary.c_str(), body.c_str());
  }
}

// Cuts at the first line end or after 80 bytes, whichever comes first: "Hi\r\nBob" gives "Hi".
// Without a line end the search gives npos, the largest size, so min picks 80.
std::string FirstLine(const std::string& text) {
  return text.substr(0, std::min(text.find_first_of("\r\n"), std::size_t{80}));
}

// The thread that sends notes again: each as the send worker would deliver
// it, within the deadlines of the program's transport, its outcome posted
// back by id.
void SendAgain(Transport& transport, HWND mainWindow, std::vector<KeptNote> notes,
               std::string myName) {
  for (const KeptNote& note : notes) {
    std::string message;
    // Stands when the message cannot be composed, so that such a note too has an outcome to post.
    ULONG outcome = ST_SEND_FAILED;
    if (ComposeNoteMessage(myName, note.text, &message)) {
      DeliveryReport report;
      // Runs while the note is being delivered, away from the main thread's state; it therefore
      // posts the step instead of calling Tell.
      report.status = [mainWindow](ULONG code, ULONG value) {
        WinPostMsg(mainWindow, UM_TRANSPORT_STATUS, MPFROMLONG(code), MPFROMLONG(value));
      };
      outcome = DeliverNoteMessage(transport, note.host, static_cast<unsigned short>(note.port),
                                   message, 0, report);
    }
    // Sent for each note whatever became of it: KeptNoteSent takes the id out of the sending set,
    // and a new sending can start only when that set is empty.
    WinPostMsg(mainWindow, UM_KEPT_NOTE_SENT, MPFROMLONG(static_cast<ULONG>(note.id)),
               MPFROMLONG(outcome));
  }
}

// Notes kept longer than a week are given up, and told.
void GiveUpOld(HWND mainWindow) {
  WaitingNotes& waiting = Waiting();
  const std::int64_t now = Now();
  std::vector<KeptNote> old;
  for (const KeptNote& note : waiting.store->Notes()) {
    // A note exactly as old as the limit still stays. One that is on its way is left alone,
    // because its outcome is yet to come and is looked up in the store by id.
    if (now - note.firstTry > KEPT_NOTE_LIFETIME_SECONDS && !waiting.sending.count(note.id)) {
      old.push_back(note);
    }
  }
  // Works on copies gathered beforehand: Remove changes the list that the loop above walks, and
  // the texts are still needed for the messages after it.
  for (const KeptNote& note : old) {
    const RemoveOutcome removed = waiting.store->Remove(note.id);
    SetKeptNoteState(note.name, note.host, note.text, KeptNoteState::GivenUp);
    WriteDebugLineF("Kept note to [%.100s] [%.100s] given up", note.name.c_str(),
                    note.host.c_str());
    Tell(mainWindow, ST_KEPT_NOTE_GIVEN_UP, waiting.store->Notes().size());
    if (removed == RemoveOutcome::NotWritten) {
      Tell(mainWindow, ST_KEPT_FILE_NOT_UPDATED);
    }
    Notify(mainWindow, "Note to " + note.name + " given up",
           "Its recipient's copy was not reached for a week: " + FirstLine(note.text));
  }
}

// Starts a thread for these notes, or leaves word for later when one is under way.
void Send(HWND mainWindow, const std::vector<KeptNote>& notes) {
  WaitingNotes& waiting = Waiting();
  if (notes.empty()) {
    return;
  }
  if (!waiting.sending.empty()) {
    // The notes passed in are not remembered. KeptNoteSent chooses afresh from the store when the
    // set is empty, so notes delivered in the meantime are not sent twice.
    waiting.lookAgain = true;
    return;
  }
  // Assigning to a std::thread that is still joinable terminates the process, so the last one is
  // joined even though its work is done.
  if (waiting.sender.joinable()) {
    waiting.sender.join();  // Its last outcome has been taken: it has ended.
  }
  for (const KeptNote& note : notes) {
    waiting.sending.insert(note.id);
  }
  try {
    // The thread gets its own copies of the notes and of the user's name, so later changes to the
    // store or the settings do not reach it. The transport goes by reference and must live until
    // StopWaitingNotes has joined.
    waiting.sender = std::thread(SendAgain, std::ref(*WindowTransport(mainWindow)), mainWindow,
                                 notes, SettingValue(SET_MY_NAME));
  } catch (const std::system_error&) {
    // Without a thread no outcome would come to empty the set, and Send would put off every later
    // sending.
    waiting.sending.clear();  // Tried again at the next occasion.
  }
}

// The two failures in which nobody at the recipient took the note, so that sending it again cannot
// deliver it twice.
bool Keepable(ULONG code) {
  return code == ST_CONNECT_FAILED || code == ST_HOST_NOT_FOUND;
}

// A kept note's sending again ended in outcome, other than a connection
// refused: it leaves the file.
void Outcome(HWND mainWindow, const KeptNote& note, ULONG outcome) {
  WaitingNotes& waiting = Waiting();
  const KeptNote sent = note;  // The store's copy goes with Remove.
  const RemoveOutcome removed = waiting.store->Remove(sent.id);
  if (removed == RemoveOutcome::NotWritten) {
    Tell(mainWindow, ST_KEPT_FILE_NOT_UPDATED);
  }
  if (outcome == ST_SENT) {
    SetKeptNoteState(sent.name, sent.host, sent.text, KeptNoteState::Delivered);
    WriteDebugLineF("Kept note to [%.100s] [%.100s] delivered", sent.name.c_str(),
                    sent.host.c_str());
    Tell(mainWindow, ST_KEPT_NOTE_DELIVERED, waiting.store->Notes().size());
    return;
  }
  // It reached the recipient's copy but got no answer: the recipient may
  // have it, so it is not sent again by itself.
  SetKeptNoteState(sent.name, sent.host, sent.text, KeptNoteState::Unanswered);
  WriteDebugLineF("Kept note to [%.100s] [%.100s] not answered, not sent again", sent.name.c_str(),
                  sent.host.c_str());
  Tell(mainWindow, ST_NOTE_NOT_SENT_AGAIN);
  Notify(mainWindow, "Note to " + sent.name + " perhaps not delivered",
         "It got no answer and may have arrived; send it again yourself if not: " +
             FirstLine(sent.text));
}

}  // namespace

void StartWaitingNotes(HWND mainWindow) {
  WaitingNotes& waiting = Waiting();
  waiting.store = std::make_unique<KeptNotes>(KeptNotesPath());
  if (!waiting.store->Load()) {
    WriteDebugLineF("Kept notes' file [%.300s] cannot be read", waiting.store->Path().c_str());
  }
  // Marked before GiveUpOld runs, so that a note too old goes from Waiting to GivenUp and does not
  // end up shown as waiting.
  for (const KeptNote& note : waiting.store->Notes()) {
    SetKeptNoteState(note.name, note.host, note.text, KeptNoteState::Waiting);
  }
  GiveUpOld(mainWindow);
  FollowCopies(mainWindow);
  if (!waiting.store->Notes().empty()) {
    Tell(mainWindow, ST_NOTES_WAITING, waiting.store->Notes().size());
    // At the start all notes are tried at once, without waiting for their recipients to be
    // announced.
    Send(mainWindow, waiting.store->Notes());
  }
}

void StopWaitingNotes() {
  WaitingNotes& waiting = Waiting();
  // The join comes before the state is cleared. Outcomes the thread posted may still be dispatched
  // afterwards; KeptNoteSent then finds no store and goes no further than the set.
  if (waiting.sender.joinable()) {
    waiting.sender.join();
  }
  waiting.sending.clear();
  waiting.store.reset();
}

void NoteDeliveryFailed(HWND mainWindow, MPARAM mp1, MPARAM mp2) {
  WaitingNotes& waiting = Waiting();
  const auto* failure = static_cast<const DeliveryFailure*>(PVOIDFROMMP(mp1));
  if (failure == nullptr || failure->looks != 0 || waiting.store == nullptr ||
      !SettingIsOn(SET_KEEP_UNDELIVERED)) {
    return;
  }
  // The record names its own size and the message names one too; the smaller bounds what is read
  // from the record.
  const std::size_t size = std::min<std::size_t>(failure->size, LONGFROMMP(mp2));
  GiveUpOld(mainWindow);
  if (!Keepable(failure->code)) {
    // These two codes are told as a note that will not be sent again; any other code that is not
    // kept passes without a word here.
    if (failure->code == ST_SEND_FAILED || failure->code == ST_NOT_SENT) {
      Tell(mainWindow, ST_NOTE_NOT_SENT_AGAIN);
    }
    return;
  }
  KeptNote note;
  note.firstTry = Now();
  note.host = std::string(DeliveryFailureRecipient(failure, size));
  note.name = RecipientName(failure->requestWindow, failure->port, note.host);
  // Without a name for the recipient the host stands in, as the messages and the state list need
  // something to show.
  if (note.name.empty()) {
    note.name = note.host;
  }
  note.port = failure->port;
  note.text = std::string(DeliveryFailureNote(failure, size));
  const KeepOutcome kept = waiting.store->Keep(note);
  WriteDebugLineF("Note to [%.100s] [%.100s] %s", note.name.c_str(), note.host.c_str(),
                  kept == KeepOutcome::Kept ? "kept" : "not kept");
  switch (kept) {
    case KeepOutcome::Kept:
      SetKeptNoteState(note.name, note.host, note.text, KeptNoteState::Waiting);
      Tell(mainWindow, ST_NOTE_KEPT, waiting.store->Notes().size());
      // The window it was sent from says so too, after the failure it shows.
      if (failure->requestWindow != mainWindow && WinIsWindow(0, failure->requestWindow)) {
        WinPostMsg(failure->requestWindow, UM_TRANSPORT_STATUS, MPFROMLONG(ST_NOTE_KEPT),
                   MPFROMLONG(static_cast<ULONG>(waiting.store->Notes().size())));
      }
      return;
    case KeepOutcome::TooMany:
    case KeepOutcome::TooLarge:
      Tell(mainWindow, ST_NOTE_NOT_KEPT, waiting.store->Notes().size());
      Notify(mainWindow, "Note to " + note.name + " not kept",
             "Too many notes wait already; send it again yourself: " + FirstLine(note.text));
      return;
    case KeepOutcome::NotWritten:
      Tell(mainWindow, ST_KEPT_FILE_FAILED);
      Notify(mainWindow, "Note to " + note.name + " not kept",
             "The kept notes' file " + waiting.store->Path() + " cannot be written");
      return;
  }
}

void WaitingNotesPresenceChanged(HWND mainWindow) {
  WaitingNotes& waiting = Waiting();
  if (waiting.store == nullptr) {
    return;
  }
  GiveUpOld(mainWindow);
  const std::vector<AnnouncedCopy> copies = CopiesAnnounced(mainWindow);
  std::vector<KeptNote> back;
  for (const KeptNote& note : waiting.store->Notes()) {
    // Name, host and port together make the place that is compared with the announced copies,
    // which were fetched once for all notes.
    if (IsEntryOnline(PlaceOf(note.name, note.host, note.port, mainWindow), copies)) {
      back.push_back(note);
    }
  }
  Send(mainWindow, back);
}

void SendWaitingNotes(HWND mainWindow) {
  WaitingNotes& waiting = Waiting();
  if (waiting.store == nullptr) {
    return;
  }
  GiveUpOld(mainWindow);
  // Set before Send, which by itself would note only lookAgain and so later send just the notes of
  // announced recipients.
  waiting.sendAllAgain = !waiting.sending.empty();
  Send(mainWindow, waiting.store->Notes());
}

void KeptNoteSent(HWND mainWindow, MPARAM mp1, MPARAM mp2) {
  WaitingNotes& waiting = Waiting();
  const std::uint64_t id = LONGFROMMP(mp1);
  const ULONG outcome = LONGFROMMP(mp2);
  waiting.sending.erase(id);
  if (const KeptNote* note = waiting.store != nullptr ? waiting.store->Find(id) : nullptr) {
    // With a connection failure, an unknown host or no socket the note stays in the store for the
    // next occasion. Its firstTry is not renewed, so repeated tries do not put off the day it is
    // given up.
    if (!Keepable(outcome) && outcome != ST_NO_SOCKET) {
      Outcome(mainWindow, *note, outcome);
    }
  }
  // What was asked for meanwhile is done now that the sending has ended.
  if (waiting.sending.empty() && waiting.store != nullptr) {
    const bool all = waiting.sendAllAgain;
    const bool look = waiting.lookAgain;
    // Cleared before the calls below, which may start a sending and set the flags anew; clearing
    // afterwards would lose such a request.
    waiting.sendAllAgain = waiting.lookAgain = false;
    if (all) {
      SendWaitingNotes(mainWindow);
    } else if (look) {
      WaitingNotesPresenceChanged(mainWindow);
    }
  }
}

std::size_t WaitingNoteCount() {
  const WaitingNotes& waiting = Waiting();
  return waiting.store != nullptr ? waiting.store->Notes().size() : 0;
}
