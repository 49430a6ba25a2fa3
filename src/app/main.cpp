#include <cstdio>

int main()
{
    std::puts("Gigdeck: the main window is not built yet.");
    return 0;
}
