// Socket calls with deadlines. Each wait also ends when stopDescriptor
// becomes readable (the transport's stop begins), so no transport thread is
// held by a peer at shutdown.
#pragma once

#include <netinet/in.h>

#include <cstddef>

// Connects a non-blocking socket to address within timeoutMs. 0 on
// success, -1 on failure, time-out or stop; the socket stays non-blocking.
int ConnectWithin(int socket, const sockaddr_in& address, int timeoutMs, int stopDescriptor);

// Sends all of length bytes on a non-blocking socket, waiting for room in
// its buffer for at most timeoutMs in all, never raising SIGPIPE. The count
// sent (length unless the send failed part-way or the time ran out), or -1
// when nothing could be sent.
long SendWithin(int socket, const char* data, std::size_t length, int timeoutMs,
                int stopDescriptor);

// Reads an answer into buffer until the peer closes or capacity bytes have
// arrived, for at most timeoutMs in all. The count read (what had come when
// the deadline passed); 0 when nothing came, -1 when the read failed first.
// *closed (when given) says whether the peer closed the connection.
long ReadAnswerWithin(int socket, char* buffer, std::size_t capacity, int timeoutMs,
                      int stopDescriptor, bool* closed = nullptr);
