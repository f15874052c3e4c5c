// Socket calls with deadlines. Each wait also ends when StopTransport
// begins, so no transport thread is held by a peer at shutdown.
#pragma once

#include <netinet/in.h>

#include <cstddef>

// Connects a non-blocking socket to address within timeoutMs. 0 on
// success, -1 on failure, time-out or stop; the socket stays non-blocking.
int ConnectWithin(int socket, const sockaddr_in& address, int timeoutMs);

// Sends all of length bytes on a non-blocking socket, waiting for room in
// its buffer for at most timeoutMs in all, never raising SIGPIPE. The count
// sent (length unless the send failed part-way or the time ran out), or -1
// when nothing could be sent.
long SendWithin(int socket, const char* data, std::size_t length, int timeoutMs);

// Reads a note message into buffer until it is complete by its length
// fields, capacity bytes have arrived, the peer closes, no byte has come
// for idleMs, or totalMs have passed since the read began (so that a peer
// sending a byte now and then cannot hold the reader either). The count
// read; -1 when the read failed, when the stop began, or when a deadline
// passed before any byte came.
long ReadNoteWithin(int socket, char* buffer, std::size_t capacity, int idleMs, int totalMs);

// Reads an answer into buffer until the peer closes or capacity bytes have
// arrived, for at most timeoutMs in all. The count read (what had come when
// the deadline passed); 0 when nothing came, -1 when the read failed first.
long ReadAnswerWithin(int socket, char* buffer, std::size_t capacity, int timeoutMs);

// Reads off and drops what the peer still sends, until it closes, limit
// bytes have come or timeoutMs have passed.
void DrainWithin(int socket, std::size_t limit, int timeoutMs);

// Sends all of length bytes with one call on a blocking socket, never
// raising SIGPIPE. The count the call accepted, or -1.
long SendOnce(int socket, const char* data, std::size_t length);
