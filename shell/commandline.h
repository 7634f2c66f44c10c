#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace krx {

// The program's own options are --help and --version; every option that Qt
// itself understands (-platform, -style, -session, ...) is let through to
// it. This runs before the application object exists, so --help and
// --version work without a display.
//
// Returns the exit status when the command line has been answered here
// (0 for --help and --version, 2 for an unknown option or an argument the
// program does not take), or nothing when the program should start.
std::optional<int> HandleCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err);

}  // namespace krx
