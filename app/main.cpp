#include <cstdio>
int main() {
    std::puts("Depot Drive");
    return 0;
}
