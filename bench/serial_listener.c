// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

/* The yardstick of the note rate: a serial listener in plain C that does
 * what a note costs at the least. It accepts one connection after another,
 * reads once (at most 3072 bytes), appends the note framed as a note-log
 * entry to its log file, answers "OK\r\n" and closes. The connections
 * waiting together are one turn and share one open of the log, as the
 * program's listener shares it (note_log_entry.h). No windows, no threads.
 *
 *   serial_listener PORT LOGFILE
 */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>

#include "note_log_entry.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: serial_listener PORT LOGFILE\n");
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
  if (bind(listening, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listening, SOMAXCONN) != 0) {
    perror("listen");
    return 1;
  }
  for (;;) {
    /* One wait for each turn: the connections waiting are taken one after
     * another (each one blocking for its note) until none is left. */
    struct pollfd ready = {listening, POLLIN, 0};
    if (poll(&ready, 1, -1) <= 0) {
      continue;
    }
    struct note_log_turn turn;
    note_log_begin(&turn, argv[2]);
    for (;;) {
      int connection = accept(listening, NULL, NULL);
      if (connection < 0) {
        if (errno == EINTR || errno == ECONNABORTED) {
          continue;
        }
        break;
      }
      char note[3072];
      ssize_t length = recv(connection, note, sizeof note, 0);
      if (length >= 0) {
        note_log_append(&turn, note, length);
        send(connection, "OK\r\n", 4, MSG_NOSIGNAL);
      }
      close(connection);
    }
    note_log_end(&turn);
  }
}
