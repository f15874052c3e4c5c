// A note that a send worker could not deliver, told to the main window
// beside the failure's status, so that the program can tell the user even
// after the window that sent the note has closed.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"
#include "transport/status.h"

// Allocated from the MessageHeap by the send worker and posted to the main
// window with UM_DELIVERY_FAILED (mp1 = the record, mp2 = its size); the
// main window gives it back with FreeDeliveryFailure.
struct DeliveryFailure {
  DeliveryFailure* self;
  ULONG size;
  HWND requestWindow;  // The window that queued the note.
  ULONG code;          // The failure's status code (IsDeliveryFailure holds), or ST_SENT.
  ULONG value;         // The failure's status value.
  ULONG port;          // The port the note was sent to.
  ULONG looks;         // How often the main window has put off telling it (0 at first).
  char recipient[1];   // The recipient as the request named it, zero-terminated,
                       // then the note, zero-terminated.
};

// Whether a delivery that ended in code did not reach its recipient.
bool IsDeliveryFailure(ULONG code);

// Posts a DeliveryFailure to the main window of target, with the note that
// was not delivered, so that it can be kept to be sent again. When the heap
// has no room or the main window is gone, a debug line says so and nothing
// is posted. Any thread.
void ReportDeliveryFailure(const StatusTarget& target, ULONG code, ULONG value, ULONG port,
                           std::string_view recipient, std::string_view note = {});

// The same record for a note delivered (code ST_SENT), so that the program
// can tell a success whose window has closed. Any thread.
void ReportDelivered(const StatusTarget& target, ULONG port, std::string_view recipient);

// The recipient of a record of the given size (as mp2 carries it), kept
// within the record.
std::string_view DeliveryFailureRecipient(const DeliveryFailure* failure, std::size_t size);

// The note of a record of the given size; empty when it carries none.
std::string_view DeliveryFailureNote(const DeliveryFailure* failure, std::size_t size);

class Transport;

// Gives the record back to the MessageHeap of transport, which made it.
void FreeDeliveryFailure(Transport& transport, DeliveryFailure* failure);
