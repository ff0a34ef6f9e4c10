// The server program's entry. Until the application shell exists it only
// says which version this is and what it cannot do yet.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("QZ Server 0.1.0\n");
  std::printf("This build holds the platform layer, the foundation, the framework core\n"
              "and the engine's storage; it cannot yet open a database from here, run\n"
              "methods or serve clients or browsers.\n");
  return 0;
}
