// The server program's entry. Until the application shell exists it only
// says which version this is and what it cannot do yet.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("QZ Server 0.1.0\n");
  std::printf("This build cannot start a database yet: the program start-up that opens\n"
              "a database and starts its processes, the web server and the TCP/IP\n"
              "component is still to come.\n");
  return 0;
}
