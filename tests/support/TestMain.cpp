// The main of every test program: GoogleTest's, with each test's standard
// output and error held back and shown only when the test fails. Expected error lines
// (the logging facade writes each with its source line to standard output)
// then stay out of a passing run, and a failing test still shows everything
// it printed, in order with its failure messages. ORV_TEST_VERBOSE=1 shows
// all output as it comes.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class QuietOutput : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        std::fflush(stdout);
        std::fflush(stderr);
        _held = std::tmpfile();
        if (!_held) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            _saved[i] = dup(kStreams[i]);
            if (_saved[i] < 0 || dup2(fileno(_held), kStreams[i]) < 0) {
                Restore();  // output then goes out as it comes
                std::fclose(_held);
                _held = nullptr;
                return;
            }
        }
    }

    void OnTestEnd(const testing::TestInfo& info) override {
        if (!_held) {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        Restore();
        if (info.result()->Failed()) {
            std::rewind(_held);
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, _held)) {
                std::fwrite(buffer, 1, n, stdout);
            }
            std::fflush(stdout);
        }
        std::fclose(_held);
        _held = nullptr;
    }

private:
    static constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};

    // Puts the streams back; the held file stays open for reading.
    void Restore() {
        for (int i = 0; i < 2; ++i) {
            if (_saved[i] >= 0) {
                dup2(_saved[i], kStreams[i]);
                close(_saved[i]);
                _saved[i] = -1;
            }
        }
    }

    std::FILE* _held = nullptr;
    int _saved[2] = {-1, -1};
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const char* verbose = std::getenv("ORV_TEST_VERBOSE");
    if (!verbose || std::string_view(verbose) != "1") {
        // After the default printer, so that its test-start line goes out
        // before output is held and its result line after it is shown.
        testing::UnitTest::GetInstance()->listeners().Append(new QuietOutput);
    }
    return RUN_ALL_TESTS();
}
