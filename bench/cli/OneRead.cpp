// SPDX-License-Identifier: GPL-3.0-or-later
// The floor that a whole gauntry-cli run is measured against: a program that reads the file
// with one read() and prints one line. Linked as gauntry-cli is, so that both pay the same
// start-up.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    static char buffer[4 << 20];
    const int fd = ::open(argv[1], O_RDONLY);
    const long got = fd < 0 ? -1 : static_cast<long>(::read(fd, buffer, sizeof buffer));
    std::printf("%ld\n", got);
    return got < 0;
}
