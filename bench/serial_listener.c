/* The yardstick of the note rate: a serial listener in plain C that does
 * what a note costs at the least. It accepts one connection after another,
 * reads once (at most 3072 bytes), appends the note framed as a note-log
 * entry to its log file (opened, locked, written and closed for each note),
 * answers "OK\r\n" and closes. No windows, no threads.
 *
 *   serial_listener PORT LOGFILE
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static const char SEPARATOR[] = "===========================================\r\n";

static void log_note(const char *path, const char *note, ssize_t length) {
  char entry[4096 + 256];
  struct timespec now;
  struct tm local;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  int used = snprintf(entry, sizeof entry, "%s%d/%02d/%d %02d:%02d:%02d.%02d\r\n", SEPARATOR,
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, (int)(now.tv_nsec / 10000000));
  memcpy(entry + used, note, (size_t)length);
  used += (int)length;
  memcpy(entry + used, "\r\n", 2);
  used += 2;
  memcpy(entry + used, SEPARATOR, sizeof SEPARATOR - 1);
  used += (int)(sizeof SEPARATOR - 1);
  int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) {
    return;
  }
  if (flock(file, LOCK_EX) == 0 && write(file, entry, (size_t)used) < 0) {
    perror("write");
  }
  close(file);
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: serial_listener PORT LOGFILE\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  int listening = socket(AF_INET, SOCK_STREAM, 0);
  int reuse = 1;
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)atoi(argv[1]));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(listening, (struct sockaddr *)&address, sizeof address) != 0 ||
      listen(listening, SOMAXCONN) != 0) {
    perror("listen");
    return 1;
  }
  for (;;) {
    int connection = accept(listening, NULL, NULL);
    if (connection < 0) {
      continue;
    }
    char note[3072];
    ssize_t length = recv(connection, note, sizeof note, 0);
    if (length >= 0) {
      log_note(argv[2], note, length);
      send(connection, "OK\r\n", 4, MSG_NOSIGNAL);
    }
    close(connection);
  }
}
