// The server program's entry. Until the application shell exists it only
// says which version this is and what it cannot do yet.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("QZ Server 0.1.0\n");
  std::printf("This build has the platform layer only: it cannot open a database,\n"
              "run methods or serve clients yet.\n");
  return 0;
}
