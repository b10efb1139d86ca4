// Each fault the sanitized build is there to find, planted where the
// optimiser cannot prove it away, must end the program, never with
// success, and leave the runtime's report: ASan's, UBSan's (no recovery),
// the leak check's at exit, and the containers' own bounds check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A value the compiler cannot see through.
int Opaque(int value) {
    volatile int kept = value;
    return kept;
}

void HeapOverflow() {
    std::vector<int>* numbers = new std::vector<int>(4);
    int* raw = numbers->data();
    std::printf("%d\n", raw[Opaque(4)]);
    delete numbers;
}

void UseAfterFree() {
    int* number = new int(1);
    delete number;
    std::printf("%d\n", *number);
}

void SignedOverflow() { std::printf("%d\n", Opaque(INT_MAX) + Opaque(1)); }

void IndexOutOfRange() {
    std::vector<int> numbers(4);
    std::printf("%d\n", numbers[static_cast<std::size_t>(Opaque(4))]);
}

void Leak() {
    int* kept = new int[Opaque(8)];
    std::printf("%p\n", static_cast<void*>(kept));
    kept = nullptr;
    std::exit(0);  // the leak check runs at a normal exit
}

struct Planted {
    const char* name;
    void (*fault)();
    const char* report;
};

const Planted Faults[] = {
    {"heap overflow", HeapOverflow, "heap-buffer-overflow"},
    {"use after free", UseAfterFree, "heap-use-after-free"},
    {"signed overflow", SignedOverflow, "runtime error: signed integer overflow"},
    {"index out of range", IndexOutOfRange, "__n < this->size\\(\\)"},
    {"leak", Leak, "detected memory leaks"},
};

bool Failed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

TEST(Sanitizers, EachPlantedFaultEndsTheProgramWithItsReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Planted& planted : Faults) {
        SCOPED_TRACE(planted.name);
        EXPECT_EXIT(planted.fault(), Failed, planted.report);
    }
}

}  // namespace
