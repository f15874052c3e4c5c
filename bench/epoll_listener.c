// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

/* The yardstick of one listening thread: a listener in plain C on one
 * thread that waits with epoll, takes every connection waiting at a
 * wake-up without blocking, answers a note that is all there at once, and
 * watches the others until their bytes come, so that a slow peer never
 * holds up the rest. Each note is read once (at most 3072 bytes), appended
 * framed as a note-log entry to the log (one open for the notes of one
 * wake-up, note_log_entry.h), answered "OK\r\n" and closed. It is what one
 * thread can answer at the most, with the program's log work.
 *
 *   epoll_listener PORT LOGFILE
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include "note_log_entry.h"

enum { EVENTS_AT_ONCE = 64, LISTENING = -1 };

/* Reads the note waiting on connection and answers it; 0 when nothing is
 * there yet and the connection is to be watched. */
static int answer(int connection, struct note_log_turn* turn) {
  char note[3072];
  ssize_t length = recv(connection, note, sizeof note, MSG_DONTWAIT);
  if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    return 0;
  }
  if (length >= 0) {
    note_log_append(turn, note, length);
    send(connection, "OK\r\n", 4, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  close(connection);
  return 1;
}

static void watch(int epoll, int connection) {
  struct epoll_event event;
  memset(&event, 0, sizeof event);
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.fd = connection;
  if (epoll_ctl(epoll, EPOLL_CTL_ADD, connection, &event) != 0) {
    close(connection);
  }
}

static void accept_waiting(int listening, int epoll, struct note_log_turn* turn) {
  for (;;) {
    int connection = accept4(listening, NULL, NULL, SOCK_NONBLOCK);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      return;
    }
    if (!answer(connection, turn)) {
      watch(epoll, connection);
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: epoll_listener PORT LOGFILE\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  int listening = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int reuse = 1;
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)atoi(argv[1]));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  int epoll = epoll_create1(0);
  struct epoll_event event;
  memset(&event, 0, sizeof event);
  event.events = EPOLLIN;
  event.data.fd = LISTENING;
  if (bind(listening, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listening, SOMAXCONN) != 0 || epoll < 0 ||
      epoll_ctl(epoll, EPOLL_CTL_ADD, listening, &event) != 0) {
    perror("listen");
    return 1;
  }
  for (;;) {
    struct epoll_event ready[EVENTS_AT_ONCE];
    int count = epoll_wait(epoll, ready, EVENTS_AT_ONCE, -1);
    struct note_log_turn turn;
    note_log_begin(&turn, argv[2]);
    for (int index = 0; index < count; ++index) {
      if (ready[index].data.fd == LISTENING) {
        accept_waiting(listening, epoll, &turn);
      } else if (!answer(ready[index].data.fd, &turn)) {
        ready[index].events = EPOLLIN | EPOLLONESHOT;
        epoll_ctl(epoll, EPOLL_CTL_MOD, ready[index].data.fd, &ready[index]);
      }
    }
    note_log_end(&turn);
  }
}
