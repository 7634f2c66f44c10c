// The program's own options, answered before any window exists.
#include <gtest/gtest.h>

#include <sstream>

#include "shell/commandline.h"

namespace krx {
namespace {

// Feeds argument lists to the option parser, with string streams in place of standard output and
// error, and checks its three outcomes: status 0 with text on the output, status 2 with a message
// on the error stream, or no status and no text, which lets the program start.
struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// The arguments come without the program's name, so an empty list means a start without options.
Answer Handle(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Answer answer;
    answer.status = HandleCommandLine(args, out, err);
    answer.out = out.str();
    answer.err = err.str();
    return answer;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutStarting) {
    // In the last list "fusion" is taken as the value of -style; otherwise it would be refused as
    // a stray argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"-v"}, {"-style", "fusion", "--version"}}) {
        const Answer a = Handle(args);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.out, "kestrix " KRX_VERSION "\n");
        EXPECT_EQ(a.err, "");
    }
    // --help wins even beside an option that would be refused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--bogus", "--help"}}) {
        const Answer a = Handle(args);
        EXPECT_EQ(a.status, 0);
        // Searching backwards from position 0 can match only at the start, so just the first line
        // of the help is fixed here.
        EXPECT_EQ(a.out.rfind("Usage: kestrix [OPTION]...\n", 0), 0u) << a.out;
        EXPECT_EQ(a.err, "");
    }
}

TEST(CommandLine, QtsOwnOptionsLetTheProgramStart) {
    // Covers options with one dash or two, with the value as the next argument or after an equals
    // sign, and with no value at all.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-platform", "offscreen"}, {"--platform", "xcb"},
          {"-style=fusion"}, {"-reverse", "-session", "1234_5", "-qwindowtitle", "Meetings"},
          {"-qmljsdebugger=port:1234"}, {"-name", "kestrix", "-display", ":1"}}) {
        const Answer a = Handle(args);
        EXPECT_FALSE(a.status.has_value()) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(a.out + a.err, "");
    }
}

TEST(CommandLine, UnknownOptionsAndArgumentsExitTwoWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "kestrix: unknown option '--bogus'\n"},
        {{"-x"}, "kestrix: unknown option '-x'\n"},
        {{"--versions"}, "kestrix: unknown option '--versions'\n"},
        {{"-platform"}, "kestrix: option '-platform' needs a value\n"},
        {{"meetings"}, "kestrix: unexpected argument 'meetings'\n"},
        {{"-"}, "kestrix: unexpected argument '-'\n"},
        {{"-reverse", "-style", "fusion", "extra"}, "kestrix: unexpected argument 'extra'\n"},
    };
    // In the last case "fusion" goes to -style, which leaves "extra" as the first argument nobody
    // takes.
    for (const auto& c : cases) {
        const Answer a = Handle(c.args);
        EXPECT_EQ(a.status, 2) << c.message;
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err, std::string(c.message) + "Try 'kestrix --help' for more information.\n");
    }
}

}  // namespace
}  // namespace krx
