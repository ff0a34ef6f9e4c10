// The server program's entry. Until the application shell exists it only
// says which version this is and what it cannot do yet.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("QZ Server 0.1.0\n");
  std::printf("This build cannot start a database yet: program start-up, the method\n"
              "interpreter, the TCP/IP component and the web server are still to come.\n");
  return 0;
}
