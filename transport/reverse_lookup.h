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

// What is known of an address's name.
enum class HostNameState { Named, Unnamed, Pending, Unknown };

// The lookups of one transport, and the names they found. A lookup thread
// shares the state with its transport, so that one still in the resolver
// when the transport goes finishes harmlessly.
class ReverseLookups {
 public:
  ReverseLookups();
  // nullptr: the system's resolver.
  void SetResolver(ReverseResolver resolver);
  // Starts a lookup of address unless its name is known or a lookup of it
  // is under way. The moment the lookup under way began, or nullopt when
  // there is none (the name was known, or too many lookups run already).
  std::optional<std::chrono::steady_clock::time_point> Begin(ULONG address);
  // What is known now, never waiting; *name is set when Named.
  HostNameState Known(ULONG address, std::string* name);
  // Begins a lookup of address as Begin does and waits until it has
  // finished or deadline has come. For transport threads only: a window
  // never waits for the resolver (AnnounceTo tells it when a name has come).
  void Await(ULONG address, std::chrono::steady_clock::time_point deadline);
  // Lookup completions are announced by writing to every descriptor (an
  // eventfd) registered here; a waiter registers before it looks and
  // unregisters before it closes its descriptor.
  void Watch(int eventDescriptor);
  void Unwatch(int eventDescriptor);
  // A window hears of lookup completions by a message posted through post
  // (mp1 the address, mp2 0), for as long as it is registered here; it
  // unregisters before it is destroyed.
  void AnnounceTo(HWND window, ULONG message, PostFunction post);
  void StopAnnouncingTo(HWND window);
  // Forgets every name known (tests, between cases).
  void Forget();
  // Lookups under way now, finished or not in the resolver (tests).
  int UnderWay();

  struct State;

 private:
  std::shared_ptr<State> state_;
};
