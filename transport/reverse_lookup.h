// Reverse lookups of peer addresses, beside the transport. Each lookup runs
// on a short-lived thread of its own, a few at a time; what it finds is kept
// for a while, so that the windows only ever ask what is known and never
// wait for the resolver. A resolver that never answers costs one of those
// threads, never a window or the listener.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/types.h"
#include "transport/post.h"

// Looks address (IPv4, network byte order) up; true with the host's
// official name in *name, false when it has none. May block for as long as
// the resolver likes. The system's resolver unless a test installs another.
using ReverseResolver = bool (*)(ULONG address, std::string* name);
void SetReverseResolver(ReverseResolver resolver);  // nullptr: the system's

// What is known of an address's name.
enum class HostNameState { Named, Unnamed, Pending, Unknown };

// Starts a lookup of address unless its name is known or a lookup of it is
// under way. The moment the lookup under way began, or nullopt when there
// is none (the name was known, or too many lookups run already).
std::optional<std::chrono::steady_clock::time_point> BeginReverseLookup(ULONG address);

// What is known now, never waiting; *name is set when Named.
HostNameState KnownHostName(ULONG address, std::string* name);

// Begins a lookup of address as BeginReverseLookup does and waits until it
// has finished or deadline has come. For transport threads only: a window
// never waits for the resolver (AnnounceReverseLookupsTo tells it when a
// name has come).
void AwaitReverseLookup(ULONG address, std::chrono::steady_clock::time_point deadline);

// Lookup completions are announced by writing to every descriptor (an
// eventfd) registered here; a waiter registers before it looks and
// unregisters before it closes its descriptor.
void WatchReverseLookups(int eventDescriptor);
void UnwatchReverseLookups(int eventDescriptor);

// A window hears of lookup completions by a posted message (mp1 the
// address, mp2 0), through the transport's poster, for as long as it is
// registered here; it unregisters before it is destroyed.
void AnnounceReverseLookupsTo(HWND window, ULONG message);
void StopAnnouncingReverseLookupsTo(HWND window);

// The lookups of one transport, and the names they found. The free
// functions of this header are calls on the program's transport's lookups.
// A lookup thread shares the state with its transport, so that one still in
// the resolver when the transport goes finishes harmlessly.
class ReverseLookups {
 public:
  ReverseLookups();
  void SetResolver(ReverseResolver resolver);
  std::optional<std::chrono::steady_clock::time_point> Begin(ULONG address);
  HostNameState Known(ULONG address, std::string* name);
  void Await(ULONG address, std::chrono::steady_clock::time_point deadline);
  void Watch(int eventDescriptor);
  void Unwatch(int eventDescriptor);
  void AnnounceTo(HWND window, ULONG message, PostFunction post);
  void StopAnnouncingTo(HWND window);
  void Forget();
  int UnderWay();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Forgets every name known (tests, between cases).
void ForgetHostNames();

// Lookups under way now, finished or not in the resolver (tests).
int ReverseLookupsUnderWay();
