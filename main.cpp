// Placeholder until the real terminal backend is wired in.
#include <cstdio>

int main() {
    std::fprintf(stderr, "vorskala: the terminal backend is not built yet\n");
    return 1;
}
