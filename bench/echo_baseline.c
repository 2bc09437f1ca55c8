/* The least an echoing program can do: read the caller's byte and send the
 * echo back in one write, on the same kinds of line as the echo door (its
 * stdio, made raw when it is a tty, an inherited socket as
 * LINTEL_COM1=fd:N, or LINTEL_COM1=tcp:HOST:PORT). With "colour" it wraps
 * each echoed byte in the cursor placement and colour sequences the door
 * sends, so both send the same bytes. CR is echoed as a line end. Ends on
 * QUIT or hang-up. With "first" it sends one byte on its line and ends: the
 * start-up of a bare C program, against which the door's first byte is
 * timed. With "poll" it waits as the door does before each read, in one
 * poll on its line, a terminal of its own and a pipe (the door's line, the
 * sysop's keyboard and its hang-up pipe), so the measures can tell the cost
 * of that wait from the cost of the door's pass. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

static int Connect(const char* setting) {
  char host[64];
  const char* colon = strrchr(setting, ':');
  size_t hostLength = (size_t)(colon - setting);
  if (hostLength >= sizeof host) return -1;
  memcpy(host, setting, hostLength);
  host[hostLength] = 0;
  struct sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons((unsigned short)atoi(colon + 1));
  if (inet_pton(AF_INET, host, &to.sin_addr) != 1) return -1;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, (struct sockaddr*)&to, sizeof to) != 0) return -1;
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

int main(int argc, char** argv) {
  const int colour = argc > 1 && strcmp(argv[1], "colour") == 0;
  const int first = argc > 1 && strcmp(argv[1], "first") == 0;
  const int polled = argc > 1 && strcmp(argv[1], "poll") == 0;
  const char* setting = getenv("LINTEL_COM1");
  int in = 0, out = 1;
  if (setting && strncmp(setting, "tcp:", 4) == 0) {
    in = out = Connect(setting + 4);
    if (in < 0) return 1;
  } else if (setting && strncmp(setting, "fd:", 3) == 0) {
    /* The door sets TCP_NODELAY on an inherited socket too. */
    in = out = atoi(setting + 3);
    int on = 1;
    setsockopt(in, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  } else {
    struct termios raw;
    if (tcgetattr(0, &raw) == 0) {
      cfmakeraw(&raw);
      tcsetattr(0, TCSANOW, &raw);
    }
  }
  if (first) return write(out, "\f", 1) == 1 ? 0 : 1;
  struct pollfd waits[3] = {{in, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
  if (polled) {
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    int pipeEnds[2];
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0 || pipe(pipeEnds) != 0)
      return 1;
    waits[1].fd = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    waits[2].fd = pipeEnds[0];
    if (waits[1].fd < 0) return 1;
  }
  char typed[4] = {0};
  int row = 1, column = 1;
  for (;;) {
    char b;
    if (polled && poll(waits, 3, -1) < 0) return 0;
    if (read(in, &b, 1) != 1) return 0;
    char echo[64];
    size_t n;
    if (b == '\r') {
      n = (size_t)snprintf(echo, sizeof echo, "\r\n");
      if (row < 23) ++row;
      column = 1;
    } else if (colour) {
      n = (size_t)snprintf(echo, sizeof echo, "\x1b[%d;%df\x1b[1;33;44m%c\x1b[0m", row, column, b);
      ++column;
    } else {
      echo[0] = b;
      n = 1;
    }
    if (write(out, echo, n) != (ssize_t)n) return 0;
    memmove(typed, typed + 1, 3);
    typed[3] = b;
    if (memcmp(typed, "QUIT", 4) == 0) return 0;
  }
}
